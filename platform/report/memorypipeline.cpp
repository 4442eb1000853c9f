/*
 * Serves rows from a vector through a row counter; past the last row, or for a column outside the
 * row, value() gives a null variant.
 */
#include "memorypipeline.h"

namespace report {

MemoryPipeline::MemoryPipeline(QStringList fieldNames, std::vector<QVariantList> rows)
    : m_fieldNames(std::move(fieldNames)), m_rows(std::move(rows))
{}

QVariant MemoryPipeline::value(int index) const
{
    if (eof())
        return {};
    const QVariantList &row = m_rows[m_row];
    return index >= 0 && index < row.size() ? row[index] : QVariant();
}

} // namespace report
