#include "shots.h"

namespace screenshots {

const std::vector<Shot> &shots()
{
    // One line per form, in the order the pictures are taken.
    static const std::vector<Shot> table{
        {"base_forms", shotBaseForms},
        {"error_dialog", shotErrorDialog},
        {"inconsistencies", shotInconsistencies},
        {"save_dialog", shotSaveDialog},
        {"report_forms", shotReportForms},
        {"dirf_form", shotDirfForm},
        {"lookups", shotLookups},
        {"dirf_correction", shotDirfCorrection},
        {"dirf_checking_report", shotDirfCheckingReport},
    };
    return table;
}

} // namespace screenshots
