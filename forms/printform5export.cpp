// The export services of the report base form: the export dialog, the
// workbook written directly or through the spreadsheet program's
// automation, the PDF, and the opening of an exported workbook.
#include "printform5.h"

#include <forms/relatorioexportar.h>
#include <frame/libraryformat.h>

#include <automation/excelapplication.h>
#include <automation/spreadsheetopener.h>
#include <automation/xlsxworkbook.h>
#include <base/error.h>
#include <base/finally.h>
#include <db/query.h>
#include <report/report.h>
#include <ui/application.h>
#include <ui/messageservice.h>

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <exception>

namespace forms {

namespace {

const QString overwriteQuestion =
    QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?");
const QString exportedMessage = QStringLiteral("Relatório exportado com sucesso");

// False when the user does not want the existing file replaced.
bool mayWrite(const QString &fileName)
{
    return !QFileInfo::exists(fileName) ||
           ui::showMessage(ui::MessageKind::Warning, overwriteQuestion,
                           ui::MessageButton::Yes | ui::MessageButton::No) == ui::MessageButton::Yes;
}

// The field's text as the host's data layer gives it, under the library's
// format settings.
QString fieldText(const db::Field &field)
{
    if (field.isNull())
        return {};
    switch (field.dataType()) {
    case db::FieldType::Float:
        return frame::numberText(field.asFloat());
    case db::FieldType::Date:
    case db::FieldType::DateTime:
        return frame::dateTimeText(field.asDateTime());
    default:
        return field.asString();
    }
}

// The most characters a workbook cell holds.
constexpr qsizetype cellTextLimit = 32767;

// A text cell cut to the workbook's limit (never inside a surrogate pair);
// `cut` tells whether it was.
QString fittedText(QString text, bool &cut)
{
    if (text.size() <= cellTextLimit)
        return text;
    qsizetype length = cellTextLimit;
    if (text.at(length - 1).isHighSurrogate())
        --length;
    text.truncate(length);
    cut = true;
    return text;
}

// Whether a whole number is one a workbook number holds as it is: within
// 2^53, and no more than the 15 significant digits a spreadsheet shows.
bool fitsWorkbookNumber(QStringView digits)
{
    if (digits.startsWith(u'-'))
        digits = digits.mid(1);
    while (digits.size() > 1 && digits.startsWith(u'0'))
        digits = digits.mid(1);
    static const QString limit = QStringLiteral("9007199254740992");
    if (digits.size() > limit.size() || (digits.size() == limit.size() && digits.compare(limit) > 0))
        return false;
    qsizetype significant = digits.size();
    while (significant > 1 && digits.at(significant - 1) == u'0')
        --significant;
    return significant <= 15;
}

// A number in its exact decimal text: a number cell where the workbook holds
// it, its text where it does not (a whole number past a workbook number's
// precision, a value past a double's range), empty for NaN and infinities.
automation::CellValue numberCell(const QString &exact)
{
    const QString lower = exact.toLower();
    if (lower.contains(u"nan") || lower.contains(u"inf"))
        return {};
    const bool whole = !exact.contains(u'.') && !lower.contains(u'e');
    if (whole && !fitsWorkbookNumber(exact))
        return exact;
    bool ok = false;
    const double number = exact.toDouble(&ok);
    const bool anyDigit = std::any_of(exact.begin(), exact.end(), [](QChar c) { return c >= u'1' && c <= u'9'; });
    if (!ok || !std::isfinite(number) || (number == 0 && anyDigit))
        return exact;
    return number;
}

// A null value leaves the cell empty: a 0 or a date in 1900 would read as
// a value the data never held. `cut` tells whether a text was cut to the
// workbook's limit.
automation::CellValue exportedCell(const db::Field &field, bool &cut)
{
    if (field.isNull())
        return {};
    switch (field.dataType()) {
    case db::FieldType::Float: {
        const QVariant value = field.value();
        if (value.typeId() == QMetaType::Double) {
            const double number = value.toDouble();
            return std::isfinite(number) ? automation::CellValue(number) : automation::CellValue();
        }
        // NUMERIC arrives as its exact text.
        return numberCell(field.asString());
    }
    case db::FieldType::Integer:
    case db::FieldType::LargeInt:
        return numberCell(QString::number(field.asInteger()));
    case db::FieldType::Date:
    case db::FieldType::DateTime:
        return automation::dateCell(field.asDateTime());
    case db::FieldType::Bytes:
        // Binary values as the database shows them: hexadecimal.
        return fittedText(QString::fromLatin1(field.asBytes().toHex().toUpper()), cut);
    default:
        return fittedText(fieldText(field), cut);
    }
}

// False, once the user has been told, when the folder `fileName` goes into
// is missing or cannot be written: nothing is written then.
bool folderWritable(const QString &fileName)
{
    const QFileInfo folder(QFileInfo(fileName).absolutePath());
    if (folder.isDir() && folder.isWritable())
        return true;
    ui::showMessage(ui::MessageKind::Error,
                    QStringLiteral("Não é possível gravar na pasta %1. Verifique se ela existe e se é possível "
                                   "gravar nela.")
                        .arg(QDir::toNativeSeparators(folder.filePath())));
    return false;
}

// What the spreadsheet program makes of a typed text: a number, a date, or
// the text itself.
QVariant typedValue(const QString &text)
{
    // "inf" and "nan" read as numbers in C++, but not in the host's library.
    const double number = frame::numberOrDefault(text, std::nan(""));
    if (std::isfinite(number))
        return number;
    if (const QDateTime date = frame::parseDateTime(text); date.isValid())
        return date;
    return text;
}

} // namespace

void TF_Print_Form5::exportar_relatorio(db::Query &Q_Registro, report::Report &relatorio, int NumeroTotalColunas)
{
    F_RelatorioExportar = new TF_RelatorioExportar;
    ui::Application::instance().createForm(F_RelatorioExportar);
    const QPointer<TF_RelatorioExportar> form = F_RelatorioExportar;
    // Released also when the dialog fails.
    const auto release = talvo::finally([form] {
        if (form)
            ui::Application::instance().release(form);
    });
    form->Q_Registro = &Q_Registro;
    form->ppRelatorio = &relatorio;
    form->NumeroTotalColunas = NumeroTotalColunas;
    form->showModal();
}

void TF_Print_Form5::exportar_excel2(db::Query &Q_Registro, const QString &arquivo)
{
    if (!folderWritable(arquivo))
        return;
    try {
        automation::XlsxWorkbook XLS;
        automation::XlsxSheet &sheet = XLS.addSheet(QStringLiteral("Relatório"));
        XLS.addSheet();

        Q_Registro.first();
        const int fields = Q_Registro.fieldCount();
        QStringList cutColumns;
        for (int i = 0; i < fields; ++i)
            sheet.setCell(0, i, Q_Registro.field(i).name());
        for (int row = 1; !Q_Registro.eof(); ++row, Q_Registro.next()) {
            for (int i = 0; i < fields; ++i) {
                bool cut = false;
                sheet.setCell(row, i, exportedCell(Q_Registro.field(i), cut));
                if (cut && !cutColumns.contains(Q_Registro.field(i).name()))
                    cutColumns << Q_Registro.field(i).name();
            }
        }
        XLS.save(arquivo);

        if (!cutColumns.isEmpty())
            ui::showMessage(ui::MessageKind::Warning,
                            QStringLiteral("Textos com mais de 32.767 caracteres, o limite de uma célula da planilha, "
                                           "foram gravados cortados nesse limite. Coluna(s): %1.")
                                .arg(cutColumns.join(QStringLiteral(", "))));
        if (ui::showMessage(ui::MessageKind::Confirmation,
                            QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?"),
                            ui::MessageButton::Yes | ui::MessageButton::No,
                            QStringLiteral(".:: Processo Concluído ::.")) == ui::MessageButton::Yes)
            AbrirPlanilha(arquivo);
    } catch (const talvo::SilentAbort &) {
        throw;
    } catch (const talvo::IoError &error) {
        // The workbook was not written: the previous file stays.
        ui::showMessage(ui::MessageKind::Error, error.message() + QStringLiteral(":\r\n") + error.details());
    } catch (const std::exception &) {
        ui::showMessage(ui::MessageKind::Information,
                        QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: "
                                       "Office ou OpenOffice."));
    }
}

void TF_Print_Form5::exportar_pdf(report::Report &relatorio, const QString &arquivo)
{
    if (!folderWritable(arquivo) || !mayWrite(arquivo))
        return;
    relatorio.setDeviceType(report::DeviceType::PdfFile);
    relatorio.setTextFileName(arquivo);
    relatorio.setShowPrintDialog(false);
    relatorio.print();
    ui::showMessage(ui::MessageKind::Information, exportedMessage);
}

void TF_Print_Form5::exportar_excel(db::Query &Q_Registro, const QString &arquivo, int NumeroTotalColunas)
{
    if (!mayWrite(arquivo))
        return;
    auto excel = automation::ExcelApplication::CreateOleObject();
    automation::Worksheet *sheet = nullptr;
    if (excel->workbookCount() == 0)
        sheet = &excel->addWorkbook(automation::xlWBATWorksheet).worksheet(1);
    else
        sheet = &excel->workbook(1).addWorksheetAfterLast();

    // More columns than the query has would only end in an index error.
    const int columns =
        NumeroTotalColunas == 0 ? Q_Registro.fieldCount() : std::min(NumeroTotalColunas, Q_Registro.fieldCount());
    Q_Registro.first();
    setCursor(Qt::WaitCursor);
    const auto reset = talvo::finally([this] { unsetCursor(); });

    for (int row = 2; !Q_Registro.eof(); ++row, Q_Registro.next()) {
        for (int column = 1; column <= columns; ++column) {
            const db::Field field = Q_Registro.field(column - 1);
            if (row == 2) {
                const QString name = field.name();
                if (sheet->columnWidth(column) < name.size())
                    sheet->setColumnWidth(column, name.size() + 3);
                sheet->setCell(1, column, name);
            }
            if (field.isNull())
                continue;
            const QString text = fieldText(field);
            if (sheet->columnWidth(column) < text.size())
                sheet->setColumnWidth(column, text.size() + 10);
            sheet->setCell(row, column, typedValue(text));
        }
    }
    excel->workbook(1).SaveAs(arquivo);
    excel->Quit();
    ui::showMessage(ui::MessageKind::Information, exportedMessage);
}

void TF_Print_Form5::AbrirPlanilha(const QString &fileName)
{
    try {
        AbrirPlanilhaExcel(fileName);
        return;
    } catch (const std::exception &) {
    }
    try {
        AbrirPlanilhaOpenOffice(fileName);
    } catch (const std::exception &) {
        ui::showMessage(ui::MessageKind::Warning,
                        QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\nVerifique se "
                                       "algum destes softwares estão instalado!"),
                        ui::MessageButton::Ok, QStringLiteral(".:: Advertência ::."));
    }
}

void TF_Print_Form5::AbrirPlanilhaExcel(const QString &fileName)
{
    if (!automation::SpreadsheetOpener::current().openInSpreadsheetProgram(fileName))
        throw talvo::Error(QStringLiteral("Excel.Application"));
}

void TF_Print_Form5::AbrirPlanilhaOpenOffice(const QString &fileName)
{
    QString path = fileName;
    path.replace(u'\\', u'/');
    // An absolute path here starts with the slash the URL already has.
    if (path.startsWith(u'/'))
        path.remove(0, 1);
    if (!automation::SpreadsheetOpener::current().openInOfficeSuite(QStringLiteral("file:///") + path))
        throw talvo::Error(QStringLiteral("com.sun.star.ServiceManager"));
}

} // namespace forms
