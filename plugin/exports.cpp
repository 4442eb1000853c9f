// The shared object's exports and its load and unload hooks. The arguments
// the host's calling convention passes but the library ignores are never
// read.

#include <plugin/dirfbatch.h>
#include <plugin/dirfentry.h>
#include <plugin/library.h>

#include <base/error.h>

#include <cstdint>
#include <cstdio>

extern "C" {

__attribute__((visibility("default"))) void DBSync(std::intptr_t, std::uint32_t handle, std::intptr_t)
{
    plugin::DBSync(handle);
}

__attribute__((visibility("default"))) void Ex_F_DIRF(std::intptr_t, unsigned char modal)
{
    plugin::StartAgainAfterLibExit();
    plugin::Ex_F_DIRF(modal != 0);
}

__attribute__((visibility("default"))) void LibExit()
{
    plugin::LibExit();
}

// The stand-in host's batch mode: one generation without the form.
// `assignments` holds `count` "Name=value" texts; `companies` the codes of
// scratch key 2. Returns 0 when the file was written, 1 after a failed check,
// 2 after an error.
__attribute__((visibility("default"))) int GeraArquivoDirfBatch(const char *const *assignments, int count,
                                                                const double *companies, int companyCount)
{
    plugin::StartAgainAfterLibExit();
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QString::fromLocal8Bit(assignments[i]);
    QList<double> codes;
    for (int i = 0; i < companyCount; ++i)
        codes << companies[i];
    return int(plugin::GeraArquivoDirfBatch(list, codes));
}

} // extern "C"

namespace {

__attribute__((constructor)) void onLoad()
{
    try {
        plugin::LibEntryPoint();
    } catch (const talvo::Error &error) {
        std::fprintf(stderr, "library load failed: %s\n", error.message().toLocal8Bit().constData());
    } catch (const std::exception &error) {
        std::fprintf(stderr, "library load failed: %s\n", error.what());
    }
}

__attribute__((destructor)) void onUnload()
{
    plugin::LibUnload();
}

} // namespace
