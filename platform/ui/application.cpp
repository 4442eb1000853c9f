/*
 * Holds the library's single application object and the route its errors take. Handlers run
 * through dispatch(), which catches what they throw and passes errors to handleException() while
 * the object exists, or straight to the default box once it is gone. Owned forms sit in a list of
 * guarded pointers that shrinks as forms die and is emptied at destruction. The cursor guards push
 * and pop Qt's override cursor stack.
 */
#include "application.h"

#include <base/error.h>
#include <ui/messageservice.h>

#include <QApplication>
#include <QCursor>
#include <QLibraryInfo>
#include <QLocale>

namespace ui {

namespace {
Application *theInstance = nullptr;
}

Application &Application::instance()
{
    if (!theInstance)
        theInstance = new Application;
    return *theInstance;
}

bool Application::exists()
{
    return theInstance != nullptr;
}

void Application::destroyInstance()
{
    // The pointer is cleared only after the delete, so code run by a form's destructor still
    // reaches this instance instead of creating a second one.
    delete theInstance;
    theInstance = nullptr;
}

Application::Application()
{
    // Qt's standard dialogs (print, file) speak the host's language, as the
    // library's own forms do: Brazilian Portuguese until the hand-over.
    setHostLanguage(1);
}

void Application::setHostLanguage(int language)
{
    const QLocale::Language wanted = language == 2   ? QLocale::Spanish
                                     : language == 3 ? QLocale::English
                                                     : QLocale::Portuguese;
    // The first call, from the constructor, gets past this test because the member starts as
    // AnyLanguage.
    if (wanted == m_hostLanguage)
        return;
    m_hostLanguage = wanted;
    if (m_qtTranslationsInstalled)
        QCoreApplication::removeTranslator(&m_qtTranslations);
    // Cleared before loading, so when no translation file is found the flag stays false and
    // hasQtTranslations() reports it.
    m_qtTranslationsInstalled = false;
    if (wanted == QLocale::English)
        return; // Qt's own texts
    const QLocale locale = wanted == QLocale::Spanish ? QLocale(QLocale::Spanish, QLocale::Spain)
                                                      : QLocale(QLocale::Portuguese, QLocale::Brazil);
    if (m_qtTranslations.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        m_qtTranslationsInstalled = QCoreApplication::installTranslator(&m_qtTranslations);
}

Application::~Application()
{
    // The hook goes first, so an error raised while the forms are being destroyed reaches the
    // default box and not a hook that may rely on them.
    m_hook = nullptr;
    // Newest first, as the forms were created on top of one another.
    while (!m_owned.isEmpty()) {
        // Taken off the list before the delete, because the delete re-enters forget(), which edits
        // the same list. A component already destroyed elsewhere leaves a null pointer, and
        // deleting null does nothing.
        QPointer<QObject> component = m_owned.takeLast();
        delete component.data();
    }
}

void Application::own(QObject *component)
{
    m_owned.append(component);
    connect(component, &QObject::destroyed, this, &Application::forget);
}

void Application::createForm(QWidget *form)
{
    own(form);
    // The main form is a guarded pointer: once that form is destroyed, the next form created here
    // takes its place.
    if (!m_mainForm)
        m_mainForm = form;
}

QList<QWidget *> Application::ownedForms() const
{
    QList<QWidget *> list;
    for (const QPointer<QObject> &component : m_owned) {
        if (auto *form = qobject_cast<QWidget *>(component.data()))
            list << form;
    }
    return list;
}

void Application::release(QWidget *form)
{
    if (form)
        form->deleteLater();
}

void Application::forget(QObject *form)
{
    // Qt clears guarded pointers before it emits destroyed(), so the entry is normally found by
    // the null test and not by its address.
    m_owned.removeIf([form](const QPointer<QObject> &p) { return !p || p.data() == form; });
}

void Application::createHandle()
{
    if (!m_window) {
        m_window = std::make_unique<QWidget>();
        m_window->setObjectName(QStringLiteral("TApplication"));
        m_window->setAttribute(Qt::WA_DontShowOnScreen);
        // Asking for the window id makes Qt create the native window, though the widget is never
        // shown on screen.
        m_window->winId();
    }
}

void Application::handleException(const std::exception &error)
{
    if (!m_hook) {
        showDefaultError(error);
        return;
    }
    // A hook that fails (its message lookup needs the database) must not
    // hide the error: the default box shows it, and the hook's failure.
    try {
        // A SilentAbort from the hook ends the matter without a box; its handler stands first so
        // that the general one cannot take it.
        m_hook(error);
    } catch (const talvo::SilentAbort &) {
    } catch (const std::exception &hookError) {
        showDefaultError(error, &hookError);
    } catch (...) {
        showDefaultError(error);
    }
}

namespace {

QString textOf(const std::exception &error)
{
    // The library's own errors carry a QString; other exceptions give bytes, read in the local
    // 8-bit encoding.
    const auto *own = dynamic_cast<const talvo::Error *>(&error);
    return own ? own->message() : QString::fromLocal8Bit(error.what());
}

} // namespace

void showDefaultError(const std::exception &error, const std::exception *alsoFailed)
{
    QString text = textOf(error);
    if (alsoFailed)
        text += QStringLiteral("\n\n") + textOf(*alsoFailed);
    showMessage(MessageKind::Error, text, MessageButton::Ok, QStringLiteral("Error"));
}

namespace {

// After the unload destroyed the application object, a late error goes to
// the default box: recreating the object would leave one nobody frees.
void report(const std::exception &error)
{
    try {
        if (Application::exists())
            Application::instance().handleException(error);
        else
            showDefaultError(error);
    } catch (...) {
        // The error box itself failed: nothing more can be shown.
    }
}

} // namespace

namespace {
std::uint64_t failedDispatchCount = 0;
}

bool dispatch(const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (const talvo::SilentAbort &) {
    } catch (const std::exception &error) {
        report(error);
    } catch (...) {
        report(talvo::Error(QStringLiteral("Unknown error")));
    }
    // Reached after every caught exception, silent aborts included. A caller compares the count
    // before and after: 4 then 5 means one handler failed in between.
    ++failedDispatchCount;
    return false;
}

std::uint64_t failedDispatches()
{
    return failedDispatchCount;
}

HourglassCursor::HourglassCursor()
{
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

HourglassCursor::~HourglassCursor()
{
    QApplication::restoreOverrideCursor();
}

NormalCursor::NormalCursor()
{
    const QCursor *current = QApplication::overrideCursor();
    // Nothing is pushed when no override is up or it is already an arrow; `m_shown` makes the
    // destructor pop only what was pushed here.
    if (current && current->shape() != Qt::ArrowCursor) {
        QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
        m_shown = true;
    }
}

NormalCursor::~NormalCursor()
{
    if (m_shown)
        QApplication::restoreOverrideCursor();
}

} // namespace ui
