#pragma once

#include <report/datapipeline.h>

namespace db {
class Query;
}

namespace report {

/// The rows of a database query. The query is not owned; `first()` opens it
/// when it is closed, so a caller may bind parameters and leave opening to the
/// report, or open it itself to test for rows first.
class QueryPipeline : public DataPipeline
{
public:
    explicit QueryPipeline(db::Query &query) : m_query(query) {}

    void first() override;
    bool eof() const override;
    void next() override;
    QStringList fieldNames() const override;
    QVariant value(int index) const override;

private:
    db::Query &m_query;
};

} // namespace report
