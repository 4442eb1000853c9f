#pragma once

#include <QList>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QTranslator>
#include <QWidget>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace ui {

/// The library's application object (distinct from the host's QApplication):
/// it owns the library's forms, knows its main form, offers deferred
/// release, the hidden application window and the application-wide exception
/// hook. One instance per loaded library, destroyed at unload with every form
/// it still owns.
class Application : public QObject
{
    Q_OBJECT
public:
    using ExceptionHook = std::function<void(const std::exception &)>;

    static Application &instance();
    static bool exists();
    /// Destroys the instance and every form it owns (the library's unload).
    static void destroyInstance();

    /// Takes `component` (a form or a data module) into the application's
    /// ownership: a plain creation, it never becomes the main form.
    void own(QObject *component);
    /// The form-creation service: owns `form`, and makes it the main form
    /// when there is none yet.
    void createForm(QWidget *form);
    QWidget *mainForm() const { return m_mainForm; }
    QList<QWidget *> ownedForms() const;
    /// Frees `form` once the current event has been handled.
    void release(QWidget *form);

    /// Creates the hidden application window (once).
    void createHandle();
    bool hasHandle() const { return m_window != nullptr; }
    QWidget *window() const { return m_window.get(); }

    void setExceptionHook(ExceptionHook hook) { m_hook = std::move(hook); }
    void removeExceptionHook() { m_hook = nullptr; }
    bool hasExceptionHook() const { return bool(m_hook); }
    /// Sends an error to the hook, or to the default error box without one
    /// or when the hook fails.
    void handleException(const std::exception &error);

    ~Application() override;

    /// Whether Qt's own texts (standard dialogs, key names) are in the host's
    /// language: Qt's translations for it were found and installed (English
    /// needs none).
    bool hasQtTranslations() const { return m_hostLanguage == QLocale::English || m_qtTranslationsInstalled; }
    /// The language of Qt's own texts: Portuguese until the host names
    /// another (1 Portuguese, 2 Spanish, 3 English, as the host numbers them;
    /// any other number keeps Portuguese).
    void setHostLanguage(int language);
    QLocale::Language hostLanguage() const { return m_hostLanguage; }

private:
    Application();
    void forget(QObject *form);

    QList<QPointer<QObject>> m_owned;
    QPointer<QWidget> m_mainForm;
    std::unique_ptr<QWidget> m_window;
    ExceptionHook m_hook;
    // Installed in the host's application while this object lives; its
    // destructor takes it out again before the library goes.
    QTranslator m_qtTranslations;
    bool m_qtTranslationsInstalled = false;
    QLocale::Language m_hostLanguage = QLocale::AnyLanguage;
};

/// The default error box: the error's message, captioned "Error"; with
/// `alsoFailed`, the text of the error that kept the hook from showing it
/// follows.
void showDefaultError(const std::exception &error, const std::exception *alsoFailed = nullptr);

/// The one dispatch point of the library's event handlers: a silent abort is
/// swallowed, any other error goes to the application's hook; nothing
/// escapes into Qt's event loop. Every component of the library that calls
/// a handler (or emits a signal a handler may take) does so through here.
/// Returns false when the handler did not run to its end.
bool dispatch(const std::function<void()> &handler);

/// How many handlers have not run to their end through `dispatch` so far: a
/// caller that sets off other handlers learns whether one of them failed.
std::uint64_t failedDispatches();

/// Wraps a handler so that connecting it to a signal runs it through
/// `dispatch`.
template <typename F>
auto guarded(F handler)
{
    return [handler = std::move(handler)](auto &&...) { dispatch(handler); };
}

/// Shows the hourglass for its lifetime; nested guards balance.
class HourglassCursor
{
public:
    HourglassCursor();
    ~HourglassCursor();
    HourglassCursor(const HourglassCursor &) = delete;
    HourglassCursor &operator=(const HourglassCursor &) = delete;
};

/// Shows the normal cursor for its lifetime when an hourglass is up: a
/// message or a modal form waits for the user, not the user for it.
class NormalCursor
{
public:
    NormalCursor();
    ~NormalCursor();
    NormalCursor(const NormalCursor &) = delete;
    NormalCursor &operator=(const NormalCursor &) = delete;

private:
    bool m_shown = false;
};

} // namespace ui
