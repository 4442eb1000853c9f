/*
 * Opens the DIRF form, with a clock comparison guarding the modal way. Ex_F_DIRF creates the form
 * in the global F_DIRF and passes it to ExibeForm, which reads both clocks and then shows the form
 * modelessly, or runs it modally and frees it.
 */
#include "dirfentry.h"

#include <dirf/tf_dirf.h>
#include <frame/rotinas.h>

#include <base/finally.h>
#include <base/walltime.h>
#include <ui/application.h>
#include <ui/messageservice.h>

namespace plugin {

namespace {

std::function<QDateTime()> localClock;

// 0.125 day.
constexpr qint64 toleranceMs = 3 * 60 * 60 * 1000;

} // namespace

void setLocalClock(std::function<QDateTime()> clock)
{
    localClock = std::move(clock);
}

void Ex_F_DIRF(bool modal)
{
    dirf::F_DIRF = new dirf::TF_DIRF;
    ui::Application::instance().createForm(dirf::F_DIRF);
    ExibeForm(dirf::F_DIRF, modal);
}

void ExibeForm(ui::Form *form, bool modal)
{
    const QDateTime server = frame::DataHoraServidor();
    const QDateTime local = localClock ? localClock() : QDateTime::currentDateTime();
    if (!modal) {
        form->show();
        return;
    }
    // Runs on every way out of the modal path, the warning included. A form other than F_DIRF
    // leaves that global alone.
    const auto release = talvo::finally([form] {
        if (form == dirf::F_DIRF)
            dirf::F_DIRF = nullptr;
        delete form;
    });
    // Two wall times, the server's and the computer's, compared field by
    // field in one frame. Both comparisons strict: exactly three hours
    // apart passes.
    const qint64 ahead =
        talvo::wallTime(local.date(), local.time()).msecsTo(talvo::wallTime(server.date(), server.time()));
    // Positive when the server is ahead; the negated test covers a server that is behind.
    if (ahead > toleranceMs || -ahead > toleranceMs)
        ui::showMessage(ui::MessageKind::Warning,
                        QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
    else
        form->showModal();
}

} // namespace plugin
