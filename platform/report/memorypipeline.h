#pragma once

#include <report/datapipeline.h>

#include <vector>

namespace report {

/// Rows held in memory: a list of field names and one list of values per row.
class MemoryPipeline : public DataPipeline
{
public:
    MemoryPipeline(QStringList fieldNames, std::vector<QVariantList> rows);

    void first() override { m_row = 0; }
    bool eof() const override { return m_row >= m_rows.size(); }
    void next() override { ++m_row; }
    QStringList fieldNames() const override { return m_fieldNames; }
    QVariant value(int index) const override;

private:
    QStringList m_fieldNames;
    std::vector<QVariantList> m_rows;
    std::size_t m_row = 0;
};

} // namespace report
