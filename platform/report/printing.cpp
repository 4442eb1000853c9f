/*
 * Reaches Qt's print support through a module loaded at run time, and shows the printer set-up
 * with it.
 */
#include "printingmodule.h"

#include <base/lazymodule.h>
#include <report/printdialogservice.h>

namespace report {

PrintingModule &printing()
{
    // Unloaded with the library (or at a program's end).
    static talvo::LazyModule module(printingModuleFile, printingModuleEntry,
                                    QStringLiteral("Não foi possível carregar o módulo de impressão %1.")
                                        .arg(QString::fromLatin1(printingModuleFile)));
    // The cast must match the exported function's signature, as the compiler cannot check it.
    return *reinterpret_cast<PrintingModuleEntry>(module.entry())();
}

void setUpPrinter()
{
    const auto printer = printing().newPrinter(false);
    // The result is ignored, as nothing is printed afterwards.
    PrintDialogService::current().exec(printer->printer(), PrintDialogRequest{});
}

} // namespace report
