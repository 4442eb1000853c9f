/*
 * Replaces a file by way of a new one beside it, using POSIX calls. The constructor follows
 * symbolic links to the real destination and tests it and its folder, so most refusals come before
 * anything is created. createTemporary then makes an empty file in that folder for a writer to
 * fill, and putInPlace syncs it and renames it over the destination. m_temporary and m_placed tell
 * the destructor whether a leftover must be removed. Failures throw IoError with a message that
 * names the path the caller gave.
 */
#include "replacementfile.h"

#include <base/error.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dirf {

namespace {

// The longest path the host platform's file routines accept.
constexpr qsizetype maxPathLength = 259;
// As many links as the system follows before it gives up.
constexpr int maxLinks = 40;

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool noRoom(int error)
{
    // A file-size limit refuses the new file as a full disk does.
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

// `name` followed by ".~" and six letters or digits, within the system's
// limit for one name.
QString temporaryName(const QString &name)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix = QStringLiteral(".~");
    // sizeof counts the closing zero of the array, so 37 - 1 = 36 and bounded() yields 0 to 35,
    // one index for each letter or digit.
    for (int i = 0; i < 6; ++i)
        suffix += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    QString prefix = name;
    // NAME_MAX counts encoded bytes, not characters, so the encoded form is measured. Only the
    // prefix is cut: with a limit of 255, a plain ASCII name of 250 shrinks to 247 to leave room
    // for the 8 of the suffix.
    while (!prefix.isEmpty() && QFile::encodeName(prefix + suffix).size() > NAME_MAX)
        prefix.chop(1);
    return prefix + suffix;
}

} // namespace

ReplacementFile::ReplacementFile(const QString &target) : m_target(target), m_destination(target)
{
    if (target.isEmpty())
        fail(QStringLiteral("criar"), ENOENT);
    // Counted in QString characters on the path as given, before links are followed: 259 pass, 260
    // throw.
    if (target.size() > maxPathLength)
        fail(QStringLiteral("criar"), ENAMETOOLONG);
    // The file at the end of the links, each resolved from its own folder.
    for (int links = 0;; ++links) {
        const QFileInfo link(m_destination);
        if (!link.isSymLink())
            break;
        // Forty links are followed; a forty-first, as in a link that leads back to itself, ends
        // with ELOOP instead of looping for ever.
        if (links == maxLinks)
            fail(QStringLiteral("criar"), ELOOP);
        const QByteArray encoded = QFile::encodeName(m_destination);
        char buffer[PATH_MAX];
        const ssize_t size = ::readlink(encoded.constData(), buffer, sizeof buffer);
        if (size < 0)
            fail(QStringLiteral("criar"), errno);
        // readlink writes no closing zero, so the length it returns bounds the name.
        const QString next = QFile::decodeName(QByteArray(buffer, size));
        // A relative link counts from the link's own folder: /a/b holding ../c/d leads to
        // /a/../c/d.
        m_destination = QDir::isAbsolutePath(next) ? next : link.path() + u'/' + next;
    }
    m_folder = QFileInfo(m_destination).absolutePath();

    const QByteArray destination = QFile::encodeName(m_destination);
    struct stat existing {
    };
    const bool exists = ::stat(destination.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        fail(QStringLiteral("criar"), EISDIR);
    if (exists && ::access(destination.constData(), W_OK) != 0)
        fail(QStringLiteral("criar"), errno);

    const QByteArray folder = QFile::encodeName(m_folder);
    struct stat folderInfo {
    };
    if (::stat(folder.constData(), &folderInfo) != 0)
        fail(QStringLiteral("criar"), errno);
    if (!S_ISDIR(folderInfo.st_mode))
        fail(QStringLiteral("criar"), ENOTDIR);
    // Creating or renaming an entry needs both write and search permission on the folder, whatever
    // the file's own permissions say.
    if (::access(folder.constData(), W_OK | X_OK) != 0)
        failInFolder(errno);
    // A sticky folder lets only the owners of a file, or of the folder,
    // replace it.
    const uid_t user = ::geteuid();
    if (exists && (folderInfo.st_mode & S_ISVTX) && user != 0 && existing.st_uid != user && folderInfo.st_uid != user)
        failInFolder(EPERM);
}

ReplacementFile::~ReplacementFile()
{
    // An empty m_temporary means createTemporary never succeeded, so there is nothing to remove.
    if (!m_placed && !m_temporary.isEmpty())
        ::unlink(QFile::encodeName(m_temporary).constData());
}

QString ReplacementFile::createTemporary()
{
    const QString name = QFileInfo(m_destination).fileName();
    struct stat existing {
    };
    const bool exists = ::stat(QFile::encodeName(m_destination).constData(), &existing) == 0;
    for (int attempt = 0;; ++attempt) {
        const QString candidate = m_folder + u'/' + temporaryName(name);
        // O_EXCL refuses a name already in use, so another file is never opened or emptied by
        // chance; the loop then draws a new name, up to 101 tries in all.
        const int fd = ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST && attempt < 100)
            continue;
        if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS || noRoom(errno)))
            failInFolder(errno);
        if (fd < 0)
            fail(QStringLiteral("criar"), errno);
        m_temporary = candidate;
        // The mode given to open is reduced by the umask, whereas fchmod sets the old bits as they
        // are. With no old file the new one keeps 0666 less the umask, such as 0644 for 022.
        if (exists)
            ::fchmod(fd, existing.st_mode & 07777);
        ::close(fd);
        return m_temporary;
    }
}

void ReplacementFile::putInPlace()
{
    const QByteArray temporary = QFile::encodeName(m_temporary);
    // On disk before it takes the target's name, so that a crash leaves the
    // old file or the whole new one.
    const int fd = ::open(temporary.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        throw talvo::IoError(failureMessage(QStringLiteral("gravar"), error), QStringLiteral("errno %1").arg(error));
    }
    ::close(fd);
    if (::rename(temporary.constData(), QFile::encodeName(m_destination).constData()) != 0) {
        if (errno == EACCES || errno == EPERM || errno == EROFS)
            failInFolder(errno);
        fail(QStringLiteral("gravar"), errno);
    }
    // From here the temporary name no longer exists, and the destructor must leave it alone.
    m_placed = true;
}

QString ReplacementFile::failureMessage(const QString &action, int error) const
{
    if (noRoom(error))
        return QStringLiteral("Erro de E/S ao %1 o arquivo \"%2\": não há espaço na pasta \"%3\" para o arquivo novo "
                              "ao lado do anterior: %4")
            .arg(action, m_target, m_folder, systemText(error));
    return QStringLiteral("Erro de E/S ao %1 o arquivo \"%2\": %3").arg(action, m_target, systemText(error));
}

void ReplacementFile::fail(const QString &action, int error) const
{
    throw talvo::IoError(failureMessage(action, error), QStringLiteral("errno %1").arg(error));
}

void ReplacementFile::failInFolder(int error) const
{
    // Lack of room is no matter of permissions, so it takes the general message, which has its own
    // wording for it.
    if (noRoom(error))
        fail(QStringLiteral("criar"), error);
    throw talvo::IoError(QStringLiteral("Erro de E/S ao criar o arquivo \"%1\": a pasta \"%2\" não permite criar nem "
                                        "substituir arquivos: %3")
                             .arg(m_target, m_folder, systemText(error)),
                         QStringLiteral("errno %1").arg(error));
}

} // namespace dirf
