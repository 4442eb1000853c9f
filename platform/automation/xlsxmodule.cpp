// The workbook module (libtalvoxlsx.so): libxlsxwriter writing a workbook's
// sheets. The library loads it on first use, so that the host does not load
// libxlsxwriter with the library.

#include "workbookmodule.h"

#include <xlsxwriter.h>

namespace automation {

namespace {

// The libxlsxwriter workbook of one write; closed (and freed) on every path.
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

class Module final : public WorkbookModule
{
public:
    QString write(const std::vector<std::unique_ptr<XlsxSheet>> &sheets, const QByteArray &path) override
    {
        LxwBook lxw{workbook_new(path.constData())};
        if (!lxw.book)
            return QStringLiteral("workbook_new");
        lxw_format *dateFormat = workbook_add_format(lxw.book);
        format_set_num_format(dateFormat, "dd/mm/yyyy");
        lxw_format *dateTimeFormat = workbook_add_format(lxw.book);
        format_set_num_format(dateTimeFormat, "dd/mm/yyyy hh:mm:ss");

        for (const auto &sheet : sheets) {
            lxw_worksheet *ws = workbook_add_worksheet(lxw.book, sheet->name().toUtf8().constData());
            if (!ws)
                return QStringLiteral("invalid sheet name %1").arg(sheet->name());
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
                    return QString::fromUtf8(lxw_strerror(status));
            }
        }
        if (const lxw_error status = lxw.close(); status != LXW_NO_ERROR)
            return QString::fromUtf8(lxw_strerror(status));
        return {};
    }
};

} // namespace

} // namespace automation

extern "C" __attribute__((visibility("default"))) automation::WorkbookModule *talvo_workbook_module()
{
    static automation::Module module;
    return &module;
}
