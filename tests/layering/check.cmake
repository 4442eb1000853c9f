# Runs the include cases of CMakeLists.txt:
#   cmake -DCOMPILER=<c++> -DCASES=<cases.txt> -DWORK=<folder> -P check.cmake
# A line of CASES is "<mode> <target> reach|refuse <header> <include path file>";
# a header refused must be the one the preprocessor misses.
file(STRINGS "${CASES}" cases)
file(MAKE_DIRECTORY "${WORK}")
foreach(case IN LISTS cases)
    separate_arguments(fields UNIX_COMMAND "${case}")
    list(GET fields 0 mode)
    list(GET fields 1 target)
    list(GET fields 2 expected)
    list(GET fields 3 header)
    list(GET fields 4 paths)
    file(STRINGS "${paths}" directories)
    set(flags "")
    foreach(directory IN LISTS directories)
        # -I would put a system folder before the compiler's own headers.
        if(NOT directory STREQUAL "/usr/include")
            list(APPEND flags "-I${directory}")
        endif()
    endforeach()
    string(MAKE_C_IDENTIFIER "${header}" probe)
    file(WRITE "${WORK}/${probe}.cpp" "#include <${header}>\n")
    execute_process(COMMAND "${COMPILER}" -std=c++20 -fPIC -E ${flags} "${WORK}/${probe}.cpp" -o /dev/null
                    RESULT_VARIABLE status ERROR_VARIABLE errors)
    string(REPLACE "." "\\." pattern "${header}")
    if(expected STREQUAL "reach" AND NOT status EQUAL 0)
        message(SEND_ERROR "${mode} ${target}: <${header}> not found\n${errors}")
    elseif(expected STREQUAL "refuse"
           AND NOT errors MATCHES "error: '?${pattern}'?:? (No such file or directory|file not found)")
        message(SEND_ERROR "${mode} ${target}: <${header}> found\n${errors}")
    elseif(expected STREQUAL "reach")
        message(STATUS "${mode} ${target}: <${header}> found")
    else()
        message(STATUS "${mode} ${target}: <${header}> not found")
    endif()
endforeach()
