#pragma once

#include <vector>

namespace screenshots {

class Camera;

/// One picture (or a few related ones) of a form, shown with demo rows of
/// the demo database under the library's settings. To add a form: write a
/// function in a shots_<area>.cpp of your own, declare it here and add a
/// line to the table in shots.cpp.
struct Shot {
    const char *name;
    void (*run)(Camera &camera);
};

const std::vector<Shot> &shots();

// shots_frame.cpp: base forms, error dialog, inconsistency form and report,
// preview, print dialog, save dialog.
void shotBaseForms(Camera &camera);
void shotErrorDialog(Camera &camera);
void shotInconsistencies(Camera &camera);
void shotSaveDialog(Camera &camera);

// shots_reports.cpp: the report base forms and the export dialog.
void shotReportForms(Camera &camera);

// shots_dirf.cpp: the DIRF form as the host opens it, on each declarant page.
void shotDirfForm(Camera &camera);
// shots_lookups.cpp: the lookup dialogs.
void shotLookups(Camera &camera);
// shots_dirfgeracao.cpp: the DIRF form's correction tab, and its checking
// report in the preview.
void shotDirfCorrection(Camera &camera);
void shotDirfCheckingReport(Camera &camera);

} // namespace screenshots
