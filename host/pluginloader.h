#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace host {

/// The library's shared object, loaded with dlopen and unloaded with dlclose;
/// its three exports called as the host calls them. An exception from an
/// export comes back to the caller.
class PluginLoader
{
public:
    explicit PluginLoader(const QString &path);
    ~PluginLoader();
    PluginLoader(const PluginLoader &) = delete;
    PluginLoader &operator=(const PluginLoader &) = delete;

    void DBSync(std::uint32_t handle);
    /// False when the library does not export the DIRF form.
    bool hasDirf() const { return m_exDirf != nullptr; }
    void Ex_F_DIRF(bool modal);
    void LibExit();
    /// The batch generation of the DIRF file (0 written, 1 failed check,
    /// 2 error); -1 when the library lacks it.
    int GeraArquivoDirfBatch(const QStringList &assignments, const QList<double> &companies);
    void unload();
    bool isLoaded() const { return m_handle != nullptr; }

private:
    void *symbol(const char *name, bool required);

    void *m_handle = nullptr;
    void (*m_dbSync)(std::intptr_t, std::uint32_t, std::intptr_t) = nullptr;
    void (*m_exDirf)(std::intptr_t, unsigned char) = nullptr;
    void (*m_libExit)() = nullptr;
    int (*m_batch)(const char *const *, int, const double *, int) = nullptr;
};

} // namespace host
