#include "replacementfile.h"

#include <base/error.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dirf {

namespace {

// The longest path the host platform's file routines accept.
constexpr qsizetype maxPathLength = 259;

// ".~" and six letters or digits: no longer than most targets' names, so the
// temporary path stays within the limit the target's path keeps.
QString temporaryName()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString name = QStringLiteral(".~");
    for (int i = 0; i < 6; ++i)
        name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return name;
}

} // namespace

ReplacementFile::ReplacementFile(const QString &target) : m_target(target), m_destination(target)
{
    if (target.isEmpty())
        fail(QStringLiteral("criar"), ENOENT);
    if (target.size() > maxPathLength)
        fail(QStringLiteral("criar"), ENAMETOOLONG);
    const QFileInfo link(target);
    if (link.isSymLink())
        m_destination = link.symLinkTarget();

    const QByteArray destination = QFile::encodeName(m_destination);
    struct stat existing {
    };
    const bool exists = ::stat(destination.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        fail(QStringLiteral("criar"), EISDIR);
    if (exists && ::access(destination.constData(), W_OK) != 0)
        fail(QStringLiteral("criar"), errno);

    const QString folder = QFileInfo(m_destination).path();
    for (int attempt = 0;; ++attempt) {
        const QString candidate = folder + u'/' + temporaryName();
        const int fd = ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST && attempt < 100)
            continue;
        if (fd < 0)
            fail(QStringLiteral("criar"), errno);
        m_temporary = candidate;
        if (exists)
            ::fchmod(fd, existing.st_mode & 07777);
        ::close(fd);
        return;
    }
}

ReplacementFile::~ReplacementFile()
{
    if (!m_placed && !m_temporary.isEmpty())
        ::unlink(QFile::encodeName(m_temporary).constData());
}

void ReplacementFile::putInPlace()
{
    const QByteArray temporary = QFile::encodeName(m_temporary);
    // On disk before it takes the target's name, so that a crash leaves the
    // old file or the whole new one.
    const int fd = ::open(temporary.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        fail(QStringLiteral("gravar"), error);
    }
    ::close(fd);
    if (::rename(temporary.constData(), QFile::encodeName(m_destination).constData()) != 0)
        fail(QStringLiteral("gravar"), errno);
    m_placed = true;
}

void ReplacementFile::fail(const QString &action, int error)
{
    throw talvo::IoError(QStringLiteral("Erro de E/S ao %1 o arquivo \"%2\": %3")
                             .arg(action, m_target, QString::fromLocal8Bit(std::strerror(error))),
                         QStringLiteral("errno %1").arg(error));
}

} // namespace dirf
