#pragma once

#include <db/dbexport.h>

namespace db {

class Database;

/// One operation's transaction, as a scope: begun on construction when the
/// connection is in no transaction block, committed by commit(), rolled back
/// on destruction otherwise (a failing rollback is passed over, so the
/// operation's own error is the one that reaches the user).
///
/// Inside the block the library's open cursors hold it takes the block over
/// with a savepoint of its own: destruction without commit() undoes only the
/// guard's work and hands the block back to the cursors; commit() commits it
/// (the cursors' rows are read first, as for any commit).
///
/// Inside a block it did not begin (the host's on the handle it handed over)
/// it neither commits nor rolls back: the block's owner ends it, and a failed
/// statement has already undone itself under its savepoint.
class TALVO_DB_EXPORT Transaction
{
public:
    explicit Transaction(Database &database);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    /// Commits the transaction this guard began; nothing inside another's.
    void commit();

private:
    Database &m_database;
    bool m_pending = false;
    bool m_inCursorBlock = false;
};

} // namespace db
