/*
 * Ends on destruction whatever the constructor began: m_pending tells whether there is anything to
 * end, m_inCursorBlock in which way.
 */
#include "transaction.h"

#include <db/database.h>

namespace db {

Transaction::Transaction(Database &database) : m_database(database)
{
    if (m_database.cursorsHoldTheBlock()) {
        m_database.adoptCursorBlock();
        m_pending = true;
        m_inCursorBlock = true;
        return;
    }
    if (m_database.inTransaction())
        return;
    m_database.startTransaction();
    m_pending = true;
}

Transaction::~Transaction()
{
    if (!m_pending)
        return;
    // An exception leaving a destructor would terminate the program.
    try {
        if (m_inCursorBlock)
            m_database.giveBackCursorBlock();
        else
            m_database.rollback();
    } catch (...) {
    }
}

void Transaction::commit()
{
    if (!m_pending)
        return;
    m_database.commit();
    // Cleared only once the commit has returned, so a commit that throws still leaves the
    // destructor to undo the work.
    m_pending = false;
}

} // namespace db
