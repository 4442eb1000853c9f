#include "printdialogservice.h"

#include "printingmodule.h"

namespace report {

PrintDialogService &PrintDialogService::real()
{
    return printing().printDialog();
}

} // namespace report
