/*
 * Presents a query's result as a flat table model, working from its own copy of the fetched rows.
 * The query's opened and closed signals fill and empty the copy; fetchMore() and fetchAll() let
 * the query read further and then append only the new rows. Field names, numeric flags and row
 * values share one column order and are replaced together. Cells become text through
 * displayText(), which follows the library's format settings.
 */
#include "datasource.h"

#include <base/formatsettings.h>
#include <db/query.h>

#include <QDateTime>
#include <QRegularExpression>

namespace ui {

DataSource::DataSource(QObject *parent) : QAbstractTableModel(parent) {}

void DataSource::setQuery(db::Query *query)
{
    // Without this, the former query's signals would go on reloading or clearing the model.
    if (m_query)
        disconnect(m_query, nullptr, this, nullptr);
    m_query = query;
    if (m_query) {
        connect(m_query, &db::Query::opened, this, &DataSource::reload);
        connect(m_query, &db::Query::closed, this, &DataSource::clear);
    }
    // Also run for a null or closed query, which leaves the model empty.
    reload();
}

void DataSource::reload()
{
    beginResetModel();
    m_editRow = -1;
    m_fieldNames.clear();
    m_numeric.clear();
    m_rows.clear();
    if (m_query && m_query->isActive()) {
        m_fieldNames = m_query->fieldNames();
        for (int column = 0; column < m_fieldNames.size(); ++column)
            m_numeric << m_query->field(column).isNumeric();
        copyRows(m_query->fetchedCount());
    }
    endResetModel();
}

// Reading rows moves the query's cursor; it goes back to the first row
// afterwards, where opening left it.
void DataSource::copyRows(int count)
{
    // Starts after the rows already held: with 50 held and a count of 80 it reads rows 50 to 79.
    for (int row = int(m_rows.size()); row < count; ++row) {
        m_query->seek(row);
        QVariantList values;
        values.reserve(m_fieldNames.size());
        for (int column = 0; column < m_fieldNames.size(); ++column)
            values << m_query->field(column).value();
        m_rows << values;
    }
    m_query->first();
}

bool DataSource::canFetchMore(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells have no children in a flat table.
    return !parent.isValid() && m_query && m_query->canFetchMore();
}

void DataSource::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    m_query->fetchMore(fetchBlock);
    appendFetchedRows();
}

void DataSource::fetchAll()
{
    if (!m_query || !m_query->canFetchMore())
        return;
    m_query->fetchAll();
    appendFetchedRows();
}

void DataSource::appendFetchedRows()
{
    const int first = int(m_rows.size());
    // This is the query's total, not the size of the last block. With 50 rows held and 80 fetched,
    // rows 50 to 79 are announced; with nothing new it returns early, as an empty insertion must
    // not be announced.
    const int count = m_query->fetchedCount();
    if (count <= first)
        return;
    // Qt requires the announcement before the rows change, so copying waits until after it.
    beginInsertRows({}, first, count - 1);
    copyRows(count);
    endInsertRows();
}

void DataSource::clear()
{
    beginResetModel();
    m_editRow = -1;
    m_fieldNames.clear();
    m_numeric.clear();
    m_rows.clear();
    endResetModel();
}

int DataSource::fieldIndex(const QString &fieldName) const
{
    for (int i = 0; i < m_fieldNames.size(); ++i) {
        // Case is ignored, and when two columns share a name the first one answers.
        if (m_fieldNames.at(i).compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant DataSource::value(int row, const QString &fieldName) const
{
    const int column = fieldIndex(fieldName);
    if (row < 0 || row >= m_rows.size() || column < 0)
        return {};
    return m_rows.at(row).at(column);
}

void DataSource::setValue(int row, const QString &fieldName, const QVariant &value)
{
    const int column = fieldIndex(fieldName);
    if (row < 0 || row >= m_rows.size() || column < 0)
        return;
    // Changes the model's copy only; the query is not written to, and the next reload() drops the
    // value.
    m_rows[row][column] = value;
    Q_EMIT dataChanged(index(row, column), index(row, column));
}

QVariant DataSource::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_fieldNames.size())
        return {};
    return m_rows.at(row).at(column);
}

int DataSource::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int DataSource::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fieldNames.size());
}

QVariant DataSource::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_fieldNames.size())
        return {};
    const QVariant &value = m_rows.at(index.row()).at(index.column());
    // The flag comes from the query's field, so a decimal that arrives as a string is still
    // right-aligned and formatted as a number.
    const bool numeric = m_numeric.value(index.column());
    if (role == Qt::DisplayRole)
        return displayText(value, numeric);
    if (role == Qt::TextAlignmentRole) {
        // Plain ints: no type instantiated here goes into Qt's registry.
        return numeric ? int(Qt::AlignRight | Qt::AlignVCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

namespace {

// A decimal as the server writes it ("-123.4500") with the locale's decimal
// separator and without the zeros that end its decimals; empty for any
// other text (NaN, Infinity), which shows as the server wrote it.
QString exactDecimalText(const QString &text, const QLocale &locale)
{
    // "-123.4500" splits into "-", "123" and "4500"; the decimals shrink to "45", giving "-123,45"
    // where the locale uses a comma. "10.000" loses all its decimals and the separator, giving
    // "10". Zeros in the whole part stay.
    static const QRegularExpression plain(QStringLiteral("^(-?)([0-9]+)(?:\\.([0-9]+))?$"));
    const QRegularExpressionMatch match = plain.match(text);
    if (!match.hasMatch())
        return {};
    QString decimals = match.captured(3);
    while (decimals.endsWith(u'0'))
        decimals.chop(1);
    QString result = match.captured(1) + match.captured(2);
    if (!decimals.isEmpty())
        result += locale.decimalPoint() + decimals;
    return result;
}

} // namespace

QString DataSource::displayText(const QVariant &value, bool numeric)
{
    if (!value.isValid() || value.isNull())
        return {};
    const talvo::FormatSettings &format = talvo::formatSettings();
    // Dates are settled by value type before the numeric flag is looked at.
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        return format.dateTimeText(moment.date(), moment.time());
    }
    case QMetaType::QDate:
        return format.dateTimeText(value.toDate());
    default:
        break;
    }
    if (numeric) {
        // Integers and the server's exact decimals keep every digit; only a
        // floating-point value goes through a double.
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
            return QString::number(value.toLongLong());
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return QString::number(value.toULongLong());
        case QMetaType::QString: {
            const QString exact = exactDecimalText(value.toString(), format.displayLocale);
            // An empty result means the text was not a plain decimal, so it is shown unchanged.
            return exact.isEmpty() ? value.toString() : exact;
        }
        default:
            break;
        }
        bool ok = false;
        const double number = value.toString().toDouble(&ok);
        if (ok) {
            QLocale locale = format.displayLocale;
            locale.setNumberOptions(QLocale::OmitGroupSeparator);
            // Fifteen significant digits hide binary rounding: 0.30000000000000004 shows as 0.3,
            // with the locale's separator.
            return locale.toString(number, 'g', 15);
        }
    }
    return value.toString();
}

QVariant DataSource::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_fieldNames.size()) {
        const QString &name = m_fieldNames.at(section);
        // Titles are looked up by upper-cased field name, so their keys must be in upper case; a
        // field without a title shows its own name.
        return m_titles.value(name.toUpper(), name);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace ui
