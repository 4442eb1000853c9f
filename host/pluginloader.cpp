#include "pluginloader.h"

#include <base/error.h>

#include <dlfcn.h>

#include <vector>

namespace host {

PluginLoader::PluginLoader(const QString &path)
{
    m_handle = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle)
        throw talvo::Error(QStringLiteral("cannot load the library: ") + QString::fromLocal8Bit(dlerror()));
    m_dbSync = reinterpret_cast<decltype(m_dbSync)>(symbol("DBSync", true));
    m_exDirf = reinterpret_cast<decltype(m_exDirf)>(symbol("Ex_F_DIRF", false));
    m_libExit = reinterpret_cast<decltype(m_libExit)>(symbol("LibExit", true));
    m_batch = reinterpret_cast<decltype(m_batch)>(symbol("GeraArquivoDirfBatch", false));
}

PluginLoader::~PluginLoader()
{
    unload();
}

void *PluginLoader::symbol(const char *name, bool required)
{
    void *address = dlsym(m_handle, name);
    if (!address && required) {
        dlclose(m_handle);
        m_handle = nullptr;
        throw talvo::Error(QStringLiteral("the library does not export ") + QString::fromLatin1(name));
    }
    return address;
}

// The ignored arguments carry values the library must never read.
void PluginLoader::DBSync(std::uint32_t handle)
{
    m_dbSync(-1, handle, -1);
}

void PluginLoader::Ex_F_DIRF(bool modal)
{
    if (m_exDirf)
        m_exDirf(-1, modal ? 1 : 0);
}

void PluginLoader::LibExit()
{
    m_libExit();
}

void PluginLoader::unload()
{
    if (m_handle) {
        dlclose(m_handle);
        m_handle = nullptr;
    }
}

int PluginLoader::GeraArquivoDirfBatch(const QStringList &assignments, const QList<double> &companies)
{
    if (!m_batch)
        return -1;
    QList<QByteArray> texts;
    std::vector<const char *> pointers;
    for (const QString &assignment : assignments)
        texts << assignment.toLocal8Bit();
    for (const QByteArray &text : texts)
        pointers.push_back(text.constData());
    return m_batch(pointers.data(), int(pointers.size()), companies.constData(), int(companies.size()));
}

} // namespace host
