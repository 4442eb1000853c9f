#include "xlsxworkbook.h"

#include <base/error.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace automation {

namespace {

const QDateTime dateOrigin(QDate(1899, 12, 30), QTime(0, 0));

// The libxlsxwriter workbook of one save; closed (and freed) on every path.
struct LxwBook {
    lxw_workbook *book;
    ~LxwBook()
    {
        if (book)
            workbook_close(book);
    }
    lxw_error close()
    {
        const lxw_error status = workbook_close(book);
        book = nullptr;
        return status;
    }
};

[[noreturn]] void failSave(const QString &fileName, const QString &reason)
{
    throw talvo::IoError(QStringLiteral("Não foi possível gravar o arquivo %1").arg(fileName), reason);
}

} // namespace

DateSerial DateSerial::from(const QDateTime &dateTime)
{
    const QDateTime local(dateTime.date(), dateTime.time());
    return {double(dateOrigin.msecsTo(local)) / 86400000.0};
}

void XlsxSheet::setCell(int row, int column, CellValue value)
{
    m_cells[{row, column}] = std::move(value);
}

CellValue XlsxSheet::cell(int row, int column) const
{
    const auto found = m_cells.find({row, column});
    return found == m_cells.end() ? CellValue{} : found->second;
}

void XlsxSheet::clear()
{
    m_cells.clear();
    m_widths.clear();
}

double XlsxSheet::columnWidth(int column) const
{
    const auto found = m_widths.find(column);
    return found == m_widths.end() ? standardWidth : found->second;
}

void XlsxSheet::setColumnWidth(int column, double width)
{
    m_widths[column] = width;
}

XlsxWorkbook::XlsxWorkbook() = default;
XlsxWorkbook::~XlsxWorkbook() = default;

XlsxSheet &XlsxWorkbook::addSheet(const QString &name)
{
    const QString sheetName = name.isEmpty() ? QStringLiteral("Sheet%1").arg(m_sheets.size() + 1) : name;
    m_sheets.push_back(std::make_unique<XlsxSheet>(sheetName));
    return *m_sheets.back();
}

void XlsxWorkbook::save(const QString &fileName) const
{
    // Written beside the target first, so a failure leaves no half file
    // under its name.
    const QFileInfo target(fileName);
    QTemporaryFile partial(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                           + QStringLiteral(".XXXXXX"));
    if (!partial.open())
        failSave(fileName, partial.errorString());
    partial.close();
    partial.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);

    const QByteArray partialName = QFile::encodeName(partial.fileName());
    LxwBook lxw{workbook_new(partialName.constData())};
    if (!lxw.book)
        failSave(fileName, QStringLiteral("workbook_new"));
    lxw_format *dateFormat = workbook_add_format(lxw.book);
    format_set_num_format(dateFormat, "dd/mm/yyyy");
    lxw_format *dateTimeFormat = workbook_add_format(lxw.book);
    format_set_num_format(dateTimeFormat, "dd/mm/yyyy hh:mm:ss");

    for (const auto &sheet : m_sheets) {
        lxw_worksheet *ws = workbook_add_worksheet(lxw.book, sheet->name().toUtf8().constData());
        if (!ws)
            failSave(fileName, QStringLiteral("invalid sheet name %1").arg(sheet->name()));
        for (const auto &[column, width] : sheet->columnWidths())
            worksheet_set_column(ws, lxw_col_t(column), lxw_col_t(column), width, nullptr);
        for (const auto &[at, value] : sheet->cells()) {
            const auto row = lxw_row_t(at.first);
            const auto col = lxw_col_t(at.second);
            lxw_error status = LXW_NO_ERROR;
            if (const auto *number = std::get_if<double>(&value)) {
                status = worksheet_write_number(ws, row, col, *number, nullptr);
            } else if (const auto *date = std::get_if<DateSerial>(&value)) {
                const bool whole = date->value == double(qint64(date->value));
                status = worksheet_write_number(ws, row, col, date->value, whole ? dateFormat : dateTimeFormat);
            } else if (const auto *text = std::get_if<QString>(&value)) {
                status = worksheet_write_string(ws, row, col, text->toUtf8().constData(), nullptr);
            }
            if (status != LXW_NO_ERROR)
                failSave(fileName, QString::fromUtf8(lxw_strerror(status)));
        }
    }
    if (const lxw_error status = lxw.close(); status != LXW_NO_ERROR)
        failSave(fileName, QString::fromUtf8(lxw_strerror(status)));
    if (std::rename(partialName.constData(), QFile::encodeName(fileName).constData()) != 0)
        failSave(fileName, QString::fromLocal8Bit(std::strerror(errno)));
    partial.setAutoRemove(false);
}

} // namespace automation
