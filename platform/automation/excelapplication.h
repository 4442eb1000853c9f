#pragma once

#include <automation/xlsxworkbook.h>

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace automation {

/// Template type of Workbooks.Add: a workbook of one worksheet.
constexpr int xlWBATWorksheet = -4167;

/// A worksheet as the automation object offers it: Cells(row, column) and
/// Columns(column).ColumnWidth, rows and columns counted from 1.
class Worksheet
{
public:
    explicit Worksheet(XlsxSheet &sheet) : m_sheet(sheet) {}

    /// Cells(row, column).Value := value: a number (integer or floating),
    /// a date-time or a text; a null value empties the cell.
    void setCell(int row, int column, const QVariant &value);
    double columnWidth(int column) const;
    void setColumnWidth(int column, double width);

private:
    XlsxSheet &m_sheet;
};

/// A workbook of the stand-in: worksheets added after the last, SaveAs.
class Workbook
{
public:
    Workbook();
    ~Workbook();

    int worksheetCount() const { return m_book.sheetCount(); }
    /// Worksheets(index), from 1.
    Worksheet &worksheet(int index);
    /// Worksheets.Add(After := Worksheets(Count)).
    Worksheet &addWorksheetAfterLast();
    /// Writes the workbook as an .xlsx file under `fileName`, replacing a
    /// file there (talvo::IoError when it cannot).
    void SaveAs(const QString &fileName);

private:
    XlsxWorkbook m_book;
    std::vector<std::unique_ptr<Worksheet>> m_worksheets;
};

/// The stand-in for the spreadsheet program's automation server
/// "Excel.Application": workbooks made and saved through libxlsxwriter. No
/// program runs; a new instance has no open workbook.
class ExcelApplication
{
public:
    static constexpr char16_t serverName[] = u"Excel.Application";

    /// A new instance of the server.
    static std::unique_ptr<ExcelApplication> CreateOleObject();
    ~ExcelApplication();

    int workbookCount() const { return int(m_workbooks.size()); }
    /// Workbooks(index), from 1.
    Workbook &workbook(int index);
    /// Workbooks.Add(template); only xlWBATWorksheet is known.
    Workbook &addWorkbook(int templateType);
    /// Quits the server: its workbooks are closed without saving.
    void Quit();

private:
    ExcelApplication() = default;
    std::vector<std::unique_ptr<Workbook>> m_workbooks;
};

} // namespace automation
