# talvo_add_test(NAME <name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>])
#
# One GoogleTest binary per area. Every test binary gets the offscreen Qt
# platform and the connection settings of the throwaway cluster that
# scripts/test.sh starts (PGHOST, PGPORT, PGUSER and TALVO_TEMPLATE_DB come
# from the environment ctest runs in).
function(talvo_add_test)
    cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} talvo::testsupport GTest::gtest GTest::gmock)
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TALVO_TEST_NAME=${T_NAME}"
        LABELS "${T_LABELS}")
endfunction()

# talvo_add_leak_test(NAME <name> TARGET <test binary> [FILTER <gtest filter>])
#
# Runs a test binary under valgrind, where valgrind is installed: a definite
# leak fails it (tests/valgrind.supp lists what belongs to Qt). Labelled slow.
function(talvo_add_leak_test)
    cmake_parse_arguments(L "" "NAME;TARGET;FILTER" "" ${ARGN})
    find_program(VALGRIND valgrind)
    if(NOT VALGRIND)
        return()
    endif()
    set(filter)
    if(L_FILTER)
        set(filter --gtest_filter=${L_FILTER})
    endif()
    add_test(NAME ${L_NAME}
             COMMAND ${VALGRIND} --leak-check=full --errors-for-leak-kinds=definite
                     --error-exitcode=3 --show-leak-kinds=definite --num-callers=30
                     --suppressions=${PROJECT_SOURCE_DIR}/tests/valgrind.supp
                     $<TARGET_FILE:${L_TARGET}> ${filter})
    set_tests_properties(${L_NAME} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TALVO_TEST_NAME=${L_NAME}" LABELS slow)
endfunction()

# talvo_lazy_module(<target>)
#
# A module the library loads on first use (talvo::LazyModule): built beside
# the plug-in, where the library looks for it, exporting only its entry
# function, and needing nothing of the library but headers. Programs linking
# the static libraries find it through their build run path.
function(talvo_lazy_module target)
    set_target_properties(${target} PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY ${TALVO_MODULE_DIR}
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        AUTOMOC OFF)
    # clang links the sanitizers' runtime into programs only: a module built
    # for fuzzing takes those symbols from the program that loads it.
    if(NOT TALVO_FUZZ)
        target_link_options(${target} PRIVATE -Wl,--no-undefined)
    endif()
endfunction()

# talvo_export_headers(<target> <folder>)
#
# The target's include path: a folder of its own in the build tree holding
# <folder>/ with a link to each header among the target's sources (at the
# same place below the source folder), so that `#include <folder/name.h>`
# reaches this target's headers and nothing else. A target sees another's
# headers only by linking it; a header not listed among the sources is not
# reachable from outside.
function(talvo_export_headers target folder)
    set(root "${PROJECT_BINARY_DIR}/include/${target}")
    file(REMOVE_RECURSE "${root}")
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
        if(NOT source MATCHES "\\.h$")
            continue()
        endif()
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}" NORMALIZE OUTPUT_VARIABLE header)
        cmake_path(IS_PREFIX source_dir "${header}" NORMALIZE inside)
        if(NOT inside)
            continue()
        endif()
        cmake_path(RELATIVE_PATH header BASE_DIRECTORY "${source_dir}" OUTPUT_VARIABLE relative)
        cmake_path(GET relative PARENT_PATH subfolder)
        file(MAKE_DIRECTORY "${root}/${folder}/${subfolder}")
        file(CREATE_LINK "${header}" "${root}/${folder}/${relative}" SYMBOLIC)
    endforeach()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE "${root}")
    else()
        target_include_directories(${target} PUBLIC "${root}")
    endif()
endfunction()
