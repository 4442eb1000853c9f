#pragma once

#include <QDateTime>
#include <QString>

#include <map>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

namespace automation {

/// A date-time cell: its serial number as the spreadsheet counts days (from
/// 01/01/1900 as 1, with the 29/02/1900 it believes in; the time as the
/// fraction), shown with a date format.
struct DateSerial {
    double value = 0;
};

using CellValue = std::variant<std::monostate, double, DateSerial, QString>;

/// The cell of the wall time `dateTime` (its fields, whatever its zone): its
/// serial when a workbook can hold it as a date (01/01/1900 to 31/12/9999),
/// else the text "dd/MM/yyyy" (with " HH:mm:ss" unless at midnight); empty
/// when invalid.
CellValue dateCell(const QDateTime &dateTime);

/// One worksheet: cells by (row, column), both from 0, and column widths in
/// characters.
class XlsxSheet
{
public:
    explicit XlsxSheet(QString name) : m_name(std::move(name)) {}

    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    void setCell(int row, int column, CellValue value);
    CellValue cell(int row, int column) const;
    const std::map<std::pair<int, int>, CellValue> &cells() const { return m_cells; }
    void clear();

    /// The width of `column`; the spreadsheet's standard width until set.
    double columnWidth(int column) const;
    void setColumnWidth(int column, double width);
    const std::map<int, double> &columnWidths() const { return m_widths; }

    static constexpr double standardWidth = 8.43;

private:
    QString m_name;
    std::map<std::pair<int, int>, CellValue> m_cells;
    std::map<int, double> m_widths;
};

/// A workbook held in memory and written as an .xlsx file (libxlsxwriter).
class XlsxWorkbook
{
public:
    XlsxWorkbook();
    ~XlsxWorkbook();

    /// Adds a sheet at the end; an empty name becomes "SheetN".
    XlsxSheet &addSheet(const QString &name = {});
    XlsxSheet &sheet(int index) { return *m_sheets.at(std::size_t(index)); }
    int sheetCount() const { return int(m_sheets.size()); }

    /// Writes the workbook to `fileName`, replacing a file there only once
    /// the new one is complete. talvo::IoError when it cannot be written.
    void save(const QString &fileName) const;

private:
    std::vector<std::unique_ptr<XlsxSheet>> m_sheets;
};

} // namespace automation
