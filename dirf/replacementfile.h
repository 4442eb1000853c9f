#pragma once

#include <QString>

namespace dirf {

/// A file written beside its target under a temporary name and put in the
/// target's place only once it is finished: until then, and after any
/// failure, the target stays exactly as it was (absent when it was absent).
///
/// The temporary file is created in the target's folder, so that putting it
/// in place is a rename on the same file system. A target that is a symbolic
/// link is replaced where the link points, and an existing target's
/// permissions carry over.
class ReplacementFile
{
public:
    /// Checks the target and creates the empty temporary file. Throws
    /// IoError as creating the target would: a path of more than 259
    /// characters before anything is touched, a folder, a file that cannot
    /// be written, a folder where no file can be created.
    explicit ReplacementFile(const QString &target);
    /// Removes the temporary file unless it was put in place.
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile &) = delete;
    ReplacementFile &operator=(const ReplacementFile &) = delete;

    const QString &target() const { return m_target; }
    /// Where to write the contents.
    const QString &temporaryPath() const { return m_temporary; }

    /// Puts the finished temporary file, closed by its writer, in the
    /// target's place. Throws IoError (the target untouched, the temporary
    /// file removed).
    void putInPlace();

private:
    [[noreturn]] void fail(const QString &action, int error);

    QString m_target;
    QString m_destination; // the target, or the file its link points to
    QString m_temporary;
    bool m_placed = false;
};

} // namespace dirf
