#pragma once

#include <QByteArray>
#include <QString>

#include <iconv.h>
#include <sys/types.h>

#include <functional>

namespace dirf {

/// A text file written in the Windows ANSI code page the revenue service's
/// program reads: text is converted as it is written, a character the code
/// page lacks becomes "?", lines end with CR LF, no byte-order mark.
///
/// Writing is line-buffered: `write` collects text, `writeLine` ends the line
/// and hands it to the system at once, so every completed line is in the file
/// and a failure raises IoError at the line that could not be written, which
/// leaves nothing of that line in the file. The
/// file closes when the object is destroyed.
class AnsiTextFile
{
public:
    /// `codePage` is an iconv name; empty means the setting
    /// (TALVO_ANSI_CODEPAGE, default "WINDOWS-1252"). Throws talvo::Error for
    /// a code page iconv does not know.
    explicit AnsiTextFile(const QString &codePage = {});
    ~AnsiTextFile();
    AnsiTextFile(const AnsiTextFile &) = delete;
    AnsiTextFile &operator=(const AnsiTextFile &) = delete;

    static QString configuredCodePage();

    /// The message of a failed action ("criar", "gravar", "fechar") with its
    /// errno, as the user is to be told.
    using FailureReport = std::function<QString(const QString &action, int error)>;

    /// Creates the file at `path`, replacing one of that name, and writes the
    /// lines held so far. Throws IoError when it cannot be created, and for a
    /// path of more than 259 characters before anything is touched; its
    /// messages, and those of later failures, are `report`'s when given.
    void rewrite(const QString &path, FailureReport report = {});
    /// Closes the file and keeps the lines written from now on in memory,
    /// until `rewrite` creates the file they go to.
    void hold();
    bool isOpen() const { return m_fd >= 0; }
    const QString &path() const { return m_path; }

    /// Adds text to the current line.
    void write(const QString &text);
    /// Adds text, ends the line with CR LF and writes the line. Throws IoError
    /// when the system refuses it.
    void writeLine(const QString &text = {});
    /// Hands what was collected of the current line to the system, without
    /// ending it. Throws IoError as writeLine does.
    void flush();
    /// Writes nothing pending (an unfinished line is dropped) and closes.
    void close();

    /// `text` in the file's code page, "?" for what it lacks.
    QByteArray encode(const QString &text);

private:
    [[noreturn]] void fail(const QString &action, int error) const;

    QString m_codePage;
    FailureReport m_report;
    bool m_holding = false;
    iconv_t m_converter;
    QString m_path;
    int m_fd = -1;
    off_t m_written = 0; // bytes handed to the system by whole flushes
    QByteArray m_line;
};

} // namespace dirf
