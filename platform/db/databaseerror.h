#pragma once

#include <base/error.h>
#include <db/dbexport.h>

namespace db {

/// A failure of the database layer: the driver's text as the message (what
/// the host's error-message function is asked about), the statement as sent
/// and its bound values as details.
class TALVO_DB_EXPORT DatabaseError : public talvo::Error
{
public:
    using talvo::Error::Error;
};

} // namespace db
