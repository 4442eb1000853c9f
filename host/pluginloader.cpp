/*
 * Loads a shared library, looks up four exports by name and forwards calls to them through stored
 * function pointers. The constructor first checks that an ELF file holds the bytes its program
 * headers claim, then calls dlopen and resolves the symbols, throwing talvo::Error when a check or
 * a required step fails. The exports may be called only while the handle is open: unload() closes
 * it but leaves the pointers as they were.
 */
#include "pluginloader.h"

#include <base/error.h>

#include <QFile>

#include <dlfcn.h>
#include <elf.h>

#include <cstring>
#include <vector>

namespace host {

namespace {

// What cuts the loadable segments of an ELF file short, empty when they are
// whole. `data` holds the file's `size` bytes.
template <typename Header, typename ProgramHeader>
QString truncationOf(const uchar *data, quint64 size)
{
    if (size < sizeof(Header))
        return QStringLiteral("its ELF header is cut short");
    Header header;
    std::memcpy(&header, data, sizeof header);
    if (header.e_phnum > 0 && header.e_phentsize < sizeof(ProgramHeader))
        return {};
    // Widened to 64 bits first, so the 32-bit fields of an ELF32 header cannot wrap. The table has
    // to fit before the loop copies entries out of the mapping.
    const quint64 tableEnd = quint64(header.e_phoff) + quint64(header.e_phnum) * header.e_phentsize;
    if (tableEnd > size)
        return QStringLiteral("its program headers are cut short");
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        ProgramHeader segment;
        std::memcpy(&segment, data + header.e_phoff + quint64(i) * header.e_phentsize, sizeof segment);
        // Counts the bytes stored in the file, so p_filesz and not p_memsz: offset 4096 with 8192
        // bytes ends at 12288, which is too far for a file of 10000 bytes but fits one of exactly
        // 12288.
        const quint64 end = quint64(segment.p_offset) + quint64(segment.p_filesz);
        if (segment.p_type == PT_LOAD && end > size)
            return QStringLiteral("a loadable segment ends at byte %1 of %2").arg(end).arg(size);
    }
    return {};
}

// dlopen maps each loadable segment from the file: a segment past the end
// of a truncated copy faults on first touch, inside the loader. Anything
// that is not an ELF file is left to dlopen to describe.
void refuseTruncatedFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < SELFMAG)
        return;
    const quint64 size = quint64(file.size());
    const uchar *data = file.map(0, file.size());
    if (!data || std::memcmp(data, ELFMAG, SELFMAG) != 0)
        return;
    QString problem;
    // A file of just the four magic bytes gets this far but has no class byte at index 4.
    if (size <= EI_CLASS)
        problem = QStringLiteral("its ELF header is cut short");
    else if (data[EI_CLASS] == ELFCLASS64)
        problem = truncationOf<Elf64_Ehdr, Elf64_Phdr>(data, size);
    else if (data[EI_CLASS] == ELFCLASS32)
        problem = truncationOf<Elf32_Ehdr, Elf32_Phdr>(data, size);
    if (!problem.isEmpty())
        throw talvo::Error(QStringLiteral("cannot load the library: %1 is truncated (%2)").arg(path, problem));
}

} // namespace

PluginLoader::PluginLoader(const QString &path)
{
    refuseTruncatedFile(path);
    // RTLD_NOW makes an unresolved function fail here instead of at a later call into the library.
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
        // The constructor calls this, and a constructor that throws gets no destructor call, so
        // the handle must be closed here.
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
    // `texts` owns the bytes that `pointers` refers to, so it must stay alive and unchanged until
    // the call returns. The array has no null terminator; its length goes along as a count.
    QList<QByteArray> texts;
    std::vector<const char *> pointers;
    for (const QString &assignment : assignments)
        texts << assignment.toLocal8Bit();
    for (const QByteArray &text : texts)
        pointers.push_back(text.constData());
    return m_batch(pointers.data(), int(pointers.size()), companies.constData(), int(companies.size()));
}

} // namespace host
