// Apart from the rest of the report: it needs Qt's print support, which the
// library itself reaches only through the print module.
#include "qprinterport.h"

#include <report/report.h>

namespace report {

bool Report::printToPrinter(QPrinter &printer)
{
    QPrinterPort port(printer);
    return printOn(port);
}

} // namespace report
