#pragma once

// What the workbook (XlsxWorkbook) asks of the workbook module
// (libtalvoxlsx.so, which links libxlsxwriter). Only a virtual call crosses
// between them, and the module reads the sheets through their inline
// accessors, so it needs no symbol of the library.

#include <automation/xlsxworkbook.h>

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace automation {

/// The module's entry: writes workbooks with libxlsxwriter.
class WorkbookModule
{
public:
    /// Writes `sheets` as an .xlsx file at `path`. Returns why it could not,
    /// or an empty text.
    virtual QString write(const std::vector<std::unique_ptr<XlsxSheet>> &sheets, const QByteArray &path) = 0;

protected:
    ~WorkbookModule() = default;
};

/// The module's exported entry function and its file.
inline constexpr char workbookModuleEntry[] = "talvo_workbook_module";
inline constexpr char workbookModuleFile[] = "libtalvoxlsx.so";
using WorkbookModuleEntry = WorkbookModule *(*)();

} // namespace automation
