// The shared object's exports and its load and unload hooks. The arguments
// the host's calling convention passes but the library ignores are never
// read.

#include "library.h"

#include <base/error.h>

#include <cstdint>
#include <cstdio>

extern "C" {

__attribute__((visibility("default"))) void DBSync(std::intptr_t, std::uint32_t handle, std::intptr_t)
{
    library::DBSync(handle);
}

__attribute__((visibility("default"))) void LibExit()
{
    library::LibExit();
}

} // extern "C"

namespace {

__attribute__((constructor)) void onLoad()
{
    try {
        library::LibEntryPoint();
    } catch (const talvo::Error &error) {
        std::fprintf(stderr, "library load failed: %s\n", error.message().toLocal8Bit().constData());
    } catch (const std::exception &error) {
        std::fprintf(stderr, "library load failed: %s\n", error.what());
    }
}

__attribute__((destructor)) void onUnload()
{
    library::LibUnload();
}

} // namespace
