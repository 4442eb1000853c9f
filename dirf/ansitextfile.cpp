/*
 * Writes text to a file descriptor in a legacy code page, line by line. Text is converted by
 * encode and gathered in m_line; flush passes those bytes to the system and counts them in
 * m_written, the offset a failed write cuts the file back to. While m_holding is set, flush leaves
 * m_line alone, so lines pile up there until rewrite opens a file and sends them.
 */
#include "ansitextfile.h"

#include <base/error.h>

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dirf {

namespace {

// The longest path the host platform's file routines accept.
constexpr qsizetype maxPathLength = 259;

// Bytes of the UTF-8 sequence that starts with `lead`.
int utf8Length(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    // Continuation and invalid bytes count as one, so the caller still moves forward.
    return 1;
}

} // namespace

AnsiTextFile::AnsiTextFile(const QString &codePage) : m_codePage(codePage.isEmpty() ? configuredCodePage() : codePage)
{
    m_converter = iconv_open(m_codePage.toLatin1().constData(), "UTF-8");
    if (m_converter == reinterpret_cast<iconv_t>(-1))
        throw talvo::Error(QStringLiteral("Código de página \"%1\" desconhecido.").arg(m_codePage));
}

AnsiTextFile::~AnsiTextFile()
{
    // Closes the descriptor directly because close() can throw, which a destructor must not let
    // out.
    if (m_fd >= 0)
        ::close(m_fd);
    iconv_close(m_converter);
}

QString AnsiTextFile::configuredCodePage()
{
    const QString setting = qEnvironmentVariable("TALVO_ANSI_CODEPAGE").trimmed();
    return setting.isEmpty() ? QStringLiteral("WINDOWS-1252") : setting;
}

void AnsiTextFile::rewrite(const QString &path, FailureReport report)
{
    // Taken before close(), which clears m_line and m_holding. Only held lines carry over; an
    // unfinished line of an earlier file is dropped.
    const QByteArray held = m_holding ? m_line : QByteArray();
    close();
    m_holding = false;
    m_report = std::move(report);
    m_path = path;
    // The checks follow the assignments above because fail builds its message from m_report and
    // m_path.
    if (path.isEmpty())
        fail(QStringLiteral("criar"), ENOENT);
    if (path.size() > maxPathLength)
        fail(QStringLiteral("criar"), ENAMETOOLONG);
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        fail(QStringLiteral("criar"), errno);
    m_fd = fd;
    m_written = 0;
    m_line = held;
    if (!m_line.isEmpty())
        flush();
}

void AnsiTextFile::hold()
{
    close();
    m_path.clear();
    m_report = {};
    m_holding = true;
}

void AnsiTextFile::write(const QString &text)
{
    m_line += encode(text);
}

void AnsiTextFile::writeLine(const QString &text)
{
    if (m_fd < 0 && !m_holding)
        fail(QStringLiteral("gravar"), EBADF);
    m_line += encode(text);
    m_line += "\r\n";
    flush();
}

void AnsiTextFile::flush()
{
    if (m_holding)
        return;
    if (m_fd < 0)
        fail(QStringLiteral("gravar"), EBADF);
    const char *data = m_line.constData();
    qsizetype left = m_line.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        // A zero return sets no errno, so EIO stands in. The code is saved before ftruncate and
        // lseek can overwrite errno.
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            m_line.clear();
            // Nothing of a line that failed stays: the file ends on the last whole line.
            if (::ftruncate(m_fd, m_written) == 0)
                ::lseek(m_fd, m_written, SEEK_SET);
            fail(QStringLiteral("gravar"), error);
        }
        data += n;
        left -= n;
    }
    // Advances only once the whole buffer is out: with 100 bytes counted, a 30-byte line failing
    // after 12 is cut back to 100.
    m_written += m_line.size();
    m_line.clear();
}

void AnsiTextFile::close()
{
    m_line.clear();
    m_holding = false;
    if (m_fd < 0)
        return;
    const int fd = m_fd;
    // Forgotten before the system call, so a failure leaves the object closed and the descriptor
    // is not closed twice.
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        fail(QStringLiteral("fechar"), errno);
}

QByteArray AnsiTextFile::encode(const QString &text)
{
    QByteArray in = text.toUtf8();
    QByteArray out;
    out.reserve(in.size());
    iconv(m_converter, nullptr, nullptr, nullptr, nullptr);
    char *src = in.data();
    size_t srcLeft = size_t(in.size());
    char buffer[256];
    while (srcLeft > 0) {
        char *dst = buffer;
        size_t dstLeft = sizeof buffer;
        const size_t rc = iconv(m_converter, &src, &srcLeft, &dst, &dstLeft);
        // Appended before rc is examined, since iconv may have converted part of the input before
        // it stopped.
        out.append(buffer, qsizetype(dst - buffer));
        if (rc != size_t(-1))
            continue;
        if (errno == E2BIG)
            continue;
        // A character the code page lacks (or a broken sequence): one "?".
        const size_t skip = std::min<size_t>(size_t(utf8Length(static_cast<unsigned char>(*src))), srcLeft);
        // The whole sequence is skipped, so a three-byte character gives one "?"; the limit of
        // srcLeft covers a sequence cut short at the end.
        out.append('?');
        src += skip;
        srcLeft -= skip;
        iconv(m_converter, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

void AnsiTextFile::fail(const QString &action, int error) const
{
    throw talvo::IoError(m_report ? m_report(action, error)
                                  : QStringLiteral("Erro de E/S ao %1 o arquivo \"%2\": %3")
                                        .arg(action, m_path, QString::fromLocal8Bit(std::strerror(error))),
                         QStringLiteral("errno %1").arg(error));
}

} // namespace dirf
