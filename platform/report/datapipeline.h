#pragma once

#include <QStringList>
#include <QVariant>

namespace report {

/// The rows a report runs over, read forward from the first. A report does not
/// own its pipeline.
class DataPipeline
{
public:
    virtual ~DataPipeline() = default;

    /// Moves to the first row (opening the data when it is not open yet).
    virtual void first() = 0;
    virtual bool eof() const = 0;
    virtual void next() = 0;
    virtual QStringList fieldNames() const = 0;
    /// Value of the field at `index` of the current row; a null variant for SQL NULL.
    virtual QVariant value(int index) const = 0;
};

} // namespace report
