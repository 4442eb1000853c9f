/*
 * Puts a 1-based automation interface over the in-memory XlsxWorkbook, whose rows, columns and
 * sheets count from 0. An application owns its workbooks and a workbook owns its worksheets, each
 * wrapping a sheet held by that workbook's XlsxWorkbook. References handed out stay valid as more
 * are added, because the vectors hold pointers, but they end when Quit() or destruction frees the
 * owner.
 */
#include "excelapplication.h"

#include <base/error.h>
#include <base/walltime.h>

#include <QDateTime>

namespace automation {

void Worksheet::setCell(int row, int column, const QVariant &value)
{
    CellValue cell;
    // Tested before the type, since a null QVariant that has a number type would otherwise convert
    // to 0.
    if (value.isNull()) {
        cell = std::monostate{};
    } else {
        switch (value.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Double:
            cell = value.toDouble();
            break;
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            cell = dateCell(talvo::wallTime(value));
            break;
        default:
            cell = value.toString();
            break;
        }
    }
    m_sheet.setCell(row - 1, column - 1, std::move(cell));
}

double Worksheet::columnWidth(int column) const
{
    return m_sheet.columnWidth(column - 1);
}

void Worksheet::setColumnWidth(int column, double width)
{
    m_sheet.setColumnWidth(column - 1, width);
}

Workbook::Workbook() = default;
Workbook::~Workbook() = default;

Worksheet &Workbook::worksheet(int index)
{
    // Checked while still signed: index 0 would become a huge std::size_t after the subtraction.
    if (index < 1 || index > int(m_worksheets.size()))
        throw talvo::Error(QStringLiteral("Índice inválido."), QStringLiteral("Worksheets(%1)").arg(index));
    return *m_worksheets.at(std::size_t(index - 1));
}

Worksheet &Workbook::addWorksheetAfterLast()
{
    m_worksheets.push_back(std::make_unique<Worksheet>(m_book.addSheet()));
    return *m_worksheets.back();
}

void Workbook::SaveAs(const QString &fileName)
{
    m_book.save(fileName);
}

std::unique_ptr<ExcelApplication> ExcelApplication::CreateOleObject()
{
    return std::unique_ptr<ExcelApplication>(new ExcelApplication);
}

ExcelApplication::~ExcelApplication() = default;

Workbook &ExcelApplication::workbook(int index)
{
    if (index < 1 || index > int(m_workbooks.size()))
        throw talvo::Error(QStringLiteral("Índice inválido."), QStringLiteral("Workbooks(%1)").arg(index));
    return *m_workbooks.at(std::size_t(index - 1));
}

Workbook &ExcelApplication::addWorkbook(int templateType)
{
    if (templateType != xlWBATWorksheet)
        throw talvo::Error(QStringLiteral("Modelo de pasta de trabalho desconhecido."),
                           QStringLiteral("Workbooks.Add(%1)").arg(templateType));
    // The book gets its one sheet before it joins the list, so an exception on the way leaves the
    // open workbooks as they were.
    auto book = std::make_unique<Workbook>();
    book->addWorksheetAfterLast();
    m_workbooks.push_back(std::move(book));
    return *m_workbooks.back();
}

void ExcelApplication::Quit()
{
    m_workbooks.clear();
}

} // namespace automation
