/*
 * Reads report rows straight from a query; one that is not active counts as at its end.
 */
#include "querypipeline.h"

#include <db/query.h>

namespace report {

void QueryPipeline::first()
{
    // An active query goes back to its first row instead of being opened again.
    if (m_query.isActive())
        m_query.first();
    else
        m_query.open();
}

bool QueryPipeline::eof() const
{
    return !m_query.isActive() || m_query.eof();
}

void QueryPipeline::next()
{
    m_query.next();
}

QStringList QueryPipeline::fieldNames() const
{
    return m_query.fieldNames();
}

QVariant QueryPipeline::value(int index) const
{
    const db::Field field = m_query.field(index);
    return field.isNull() ? QVariant() : field.value();
}

} // namespace report
