/*
 * Takes the real dialog from the print module, loading it if needed.
 */
#include "printdialogservice.h"

#include <report/printingmodule.h>

namespace report {

PrintDialogService &PrintDialogService::real()
{
    return printing().printDialog();
}

} // namespace report
