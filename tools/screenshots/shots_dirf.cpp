// The DIRF form as the host opens it, on each declarant page.

#include "camera.h"
#include "shots.h"

#include <frame/datamodulelibrary.h>
#include <plugin/dirfentry.h>

namespace screenshots {

namespace {

// The form of the session's company `company`, opened as the host opens it.
void takeDirf(Camera &camera, int company, const QString &name)
{
    frame::DataModule_Library->SetEmpresa(company);
    camera.takeModal(name, [] { plugin::Ex_F_DIRF(true); });
}

} // namespace

void shotDirfForm(Camera &camera)
{
    takeDirf(camera, 1, QStringLiteral("dirf_pessoa_juridica"));
    takeDirf(camera, 5, QStringLiteral("dirf_pessoa_fisica"));
    frame::DataModule_Library->SetEmpresa(1);
}

} // namespace screenshots
