#pragma once

#include <QString>

namespace dirf {

/// A file written beside its target under a temporary name and put in the
/// target's place only once it is finished: until then, and after any
/// failure, the target stays exactly as it was (absent when it was absent).
///
/// The temporary file is created in the folder of the file it replaces, so
/// that putting it in place is a rename on the same file system, and only
/// when `createTemporary` is called; its name is that file's name followed
/// by ".~" and six letters or digits. A target that is a symbolic link, or a
/// chain of them, is replaced at the chain's end and the links stay; an
/// existing file's permissions carry over. Every message names the target
/// the user chose, and the folder where the folder is the cause.
class ReplacementFile
{
public:
    /// Checks the target and its folder; creates nothing. Throws IoError as
    /// creating the target would: a path of more than 259 characters, a
    /// folder, a file that cannot be written, a folder where no file can be
    /// created or that would not let the file be replaced.
    explicit ReplacementFile(const QString &target);
    /// Removes the temporary file unless it was put in place.
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile &) = delete;
    ReplacementFile &operator=(const ReplacementFile &) = delete;

    const QString &target() const { return m_target; }

    /// Creates the empty temporary file and returns its path, where the
    /// contents go. Throws IoError.
    QString createTemporary();
    const QString &temporaryPath() const { return m_temporary; }

    /// The message of a failed `action` ("gravar", "fechar") on the
    /// temporary file, as the user is told: it names the target, and the
    /// folder when that has no room for the new file.
    QString failureMessage(const QString &action, int error) const;

    /// Puts the finished temporary file, closed by its writer, in the
    /// target's place. Throws IoError (the target untouched, the temporary
    /// file removed).
    void putInPlace();

private:
    [[noreturn]] void fail(const QString &action, int error) const;
    [[noreturn]] void failInFolder(int error) const;

    QString m_target;
    QString m_destination; // the target, or the file at the end of its links
    QString m_folder;      // the destination's folder
    QString m_temporary;
    bool m_placed = false;
};

} // namespace dirf
