#include "form.h"

#include <ui/application.h>

#include <QCloseEvent>
#include <QEventLoop>
#include <QPointer>
#include <QShowEvent>

namespace ui {

Form::Form(QWidget *parent) : QWidget(parent, Qt::Window) {}

Form::~Form()
{
    if (m_loop)
        m_loop->quit();
}

int Form::showModal()
{
    const NormalCursor normal;
    QEventLoop loop;
    QPointer<Form> self(this);
    m_loop = &loop;
    m_modalResult = mrNone;
    setWindowModality(Qt::ApplicationModal);
    show();
    loop.exec(QEventLoop::DialogExec);
    if (!self)
        return mrCancel;
    m_loop = nullptr;
    // Hidden while still modal, so the window leaves the application's list
    // of modal windows (hiding it afterwards would leave it there).
    hide();
    setWindowModality(Qt::NonModal);
    return m_modalResult;
}

void Form::setModalResult(int result)
{
    m_modalResult = result;
    if (m_loop && result != mrNone)
        m_loop->quit();
}

void Form::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window restored from its icon is no new showing.
    if (!event->spontaneous())
        dispatch([this] { Q_EMIT formShown(); });
}

void Form::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (!event->isAccepted())
        return;
    if (m_loop) {
        if (m_modalResult == mrNone)
            m_modalResult = mrCancel;
        m_loop->quit();
    }
    dispatch([this] { Q_EMIT formClosed(); });
}

} // namespace ui
