// The DIRF form's correction tab, and its checking report in the preview.

#include "camera.h"
#include "shots.h"

#include <dirf/correctiontab.h>
#include <dirf/tf_dirf.h>
#include <forms/preview.h>

#include <report/viewer.h>
#include <ui/application.h>
#include <ui/lookupcombo.h>
#include <ui/toolbutton.h>

#include <QApplication>
#include <QSpinBox>
#include <QTabWidget>

#include <memory>

namespace screenshots {

namespace {

// The form as the host shows it, on the demo's head company and its
// branches.
std::unique_ptr<dirf::TF_DIRF> dirfForm()
{
    auto form = std::make_unique<dirf::TF_DIRF>();
    form->show();
    form->findChild<ui::DBLookupComboBox *>(QStringLiteral("DBLkCEmpresa"))->setKeyValue(1);
    return form;
}

bool previewReady()
{
    auto *preview = qobject_cast<forms::TF_Preview *>(QApplication::activeModalWidget());
    return preview && preview->ppViewer1->pageCount() > 0;
}

} // namespace

void shotDirfCorrection(Camera &camera)
{
    // 2025 still has withheld taxes without a retention code: listed first.
    const auto form = dirfForm();
    form->findChild<QTabWidget *>(QStringLiteral("PgC_IdentificadorPessoa"))
        ->setCurrentWidget(form->findChild<dirf::CorrectionTab *>(QStringLiteral("TbS_ImpostoSemRetencao")));
    camera.take(form.get(), QStringLiteral("dirf_correction_tab"));
}

void shotDirfCheckingReport(Camera &camera)
{
    const auto form = dirfForm();
    form->findChild<QSpinBox *>(QStringLiteral("SpnEdt_Ano_Calendario"))->setValue(2024);
    camera.takeModal(
        QStringLiteral("dirf_checking_report"), [&form] { form->B_Visualiza->runClick(); }, {}, previewReady);
}

} // namespace screenshots
