#pragma once

#include <base/error.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <dlfcn.h>

namespace talvo {

/// A shared object of the library's own, loaded on first use and unloaded
/// with its owner: code that pulls in big libraries the host does not load
/// (print support, the workbook writer) lives in one, so that loading the
/// library does not load them. The module exports one C function, its entry.
/// Own one as a static object: the module then goes when the object holding
/// it (the plug-in, or a program) is unloaded or ends.
class LazyModule
{
public:
    /// `fileName` is looked for beside the object that holds this one (the
    /// plug-in, or a program), then in the dynamic loader's search path (a
    /// program's run path); `entry` is the function it exports; `message` is
    /// the error's text when it cannot be loaded.
    LazyModule(const char *fileName, const char *entry, QString message)
        : m_fileName(fileName), m_entry(entry), m_message(std::move(message))
    {}
    ~LazyModule() { unload(); }
    LazyModule(const LazyModule &) = delete;
    LazyModule &operator=(const LazyModule &) = delete;

    /// The module's entry function, loading the module first when it is not
    /// loaded. talvo::Error with the loader's reason when it cannot be.
    void *entry()
    {
        if (!m_handle)
            load();
        return m_function;
    }

    bool isLoaded() const { return m_handle != nullptr; }

    void unload()
    {
        if (m_handle)
            dlclose(m_handle);
        m_handle = nullptr;
        m_function = nullptr;
    }

private:
    void load()
    {
        QString reasons;
        for (const QByteArray &path : {besideThisObject(), QByteArray(m_fileName)}) {
            if (path.isEmpty())
                continue;
            dlerror();
            void *handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
            if (!handle) {
                reasons += QString::fromLocal8Bit(dlerror()) + u'\n';
                continue;
            }
            if (void *function = dlsym(handle, m_entry)) {
                m_handle = handle;
                m_function = function;
                return;
            }
            reasons += QString::fromLocal8Bit(path) + QStringLiteral(": no ") + QString::fromLatin1(m_entry) + u'\n';
            dlclose(handle);
        }
        throw Error(m_message, reasons.trimmed());
    }

    // The same file name in the folder of the shared object or program that
    // holds this object.
    QByteArray besideThisObject() const
    {
        Dl_info info{};
        if (!dladdr(this, &info) || !info.dli_fname)
            return {};
        const QString folder = QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
        const QByteArray path = QFile::encodeName(folder + u'/' + QString::fromLatin1(m_fileName));
        return QFile::exists(QFile::decodeName(path)) ? path : QByteArray();
    }

    const char *m_fileName;
    const char *m_entry;
    QString m_message;
    void *m_handle = nullptr;
    void *m_function = nullptr;
};

} // namespace talvo
