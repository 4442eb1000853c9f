/*
 * Keeps sheets as sparse maps of cells and column widths, turns dates into spreadsheet serials,
 * and saves the sheets as an .xlsx file. Saving passes them to a separately loaded module, which
 * writes a temporary file beside the target; a rename then puts it in place. A failed write or
 * rename ends in talvo::IoError.
 */
#include "xlsxworkbook.h"

#include "workbookmodule.h"

#include <base/error.h>
#include <base/lazymodule.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace automation {

namespace {

// Day 0 of the serials from 01/03/1900 on; earlier ones count from a day
// later, as the spreadsheet holds 1900 for a leap year.
const QDate serialOrigin(1899, 12, 30);
const QDate firstSerialDate(1900, 1, 1);
const QDate lastSerialDate(9999, 12, 31);
const QDate firstDayAfterFalseLeapDay(1900, 3, 1);
constexpr double msecsPerDay = 86400000.0;

WorkbookModule &workbookModule()
{
    // Unloaded with the library (or at a program's end).
    static talvo::LazyModule module(workbookModuleFile, workbookModuleEntry,
                                    QStringLiteral("Não foi possível carregar o módulo de planilhas %1.")
                                        .arg(QString::fromLatin1(workbookModuleFile)));
    return *reinterpret_cast<WorkbookModuleEntry>(module.entry())();
}

[[noreturn]] void failSave(const QString &fileName, const QString &reason)
{
    throw talvo::IoError(QStringLiteral("Não foi possível gravar o arquivo %1").arg(fileName), reason);
}

} // namespace

CellValue dateCell(const QDateTime &dateTime)
{
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    if (!date.isValid())
        return {};
    // Dates outside the serial range are kept as text: 31/12/1899 at 08:30 becomes "31/12/1899
    // 08:30:00".
    if (date < firstSerialDate || date > lastSerialDate) {
        QString text = date.toString(QStringLiteral("dd/MM/yyyy"));
        if (time.isValid() && time != QTime(0, 0))
            text += time.toString(QStringLiteral(" HH:mm:ss"));
        return text;
    }
    // 01/01/1900 lies 2 days after the origin and drops to 1; 28/02/1900 gives 59 and 01/03/1900
    // gives 61, leaving 60 to the false leap day. Noon adds 0.5, so 01/03/1900 12:00 is 61.5.
    qint64 days = serialOrigin.daysTo(date);
    if (date < firstDayAfterFalseLeapDay)
        --days;
    const double fraction = time.isValid() ? time.msecsSinceStartOfDay() / msecsPerDay : 0.0;
    return DateSerial{double(days) + fraction};
}

void XlsxSheet::setCell(int row, int column, CellValue value)
{
    // Overwrites an earlier value; an empty CellValue is stored as an entry, not erased.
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
    // The number is the new sheet's position, so an unnamed sheet after two others is Sheet3
    // whatever their names.
    const QString sheetName = name.isEmpty() ? QStringLiteral("Sheet%1").arg(m_sheets.size() + 1) : name;
    m_sheets.push_back(std::make_unique<XlsxSheet>(sheetName));
    return *m_sheets.back();
}

void XlsxWorkbook::save(const QString &fileName) const
{
    // Written beside the target first, so a failure leaves no half file
    // under its name.
    const QFileInfo target(fileName);
    QTemporaryFile partial(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                           QStringLiteral(".XXXXXX"));
    if (!partial.open())
        failSave(fileName, partial.errorString());
    // The module writes by path, so only the reserved name is needed now. Auto-removal still
    // deletes the file when a later step throws.
    partial.close();
    // QTemporaryFile creates its file for the owner alone, and the rename would carry that mode to
    // the target.
    partial.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);

    const QByteArray partialName = QFile::encodeName(partial.fileName());
    if (const QString failure = workbookModule().write(m_sheets, partialName); !failure.isEmpty())
        failSave(fileName, failure);
    // std::rename replaces an existing file, which QFile::rename refuses to do.
    if (std::rename(partialName.constData(), QFile::encodeName(fileName).constData()) != 0)
        failSave(fileName, QString::fromLocal8Bit(std::strerror(errno)));
    partial.setAutoRemove(false);
}

} // namespace automation
