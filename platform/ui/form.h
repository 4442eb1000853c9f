#pragma once

#include <QWidget>

class QEventLoop;

namespace ui {

/// A form of the library: a top-level window with an object name taken from
/// the component names, shown modelessly or in a modal loop of its own.
class Form : public QWidget
{
    Q_OBJECT
public:
    enum ModalResult {
        mrNone = 0,
        mrOk = 1,
        mrCancel = 2,
        mrAbort = 3,
        mrRetry = 4,
        mrIgnore = 5,
        mrYes = 6,
        mrNo = 7
    };

    explicit Form(QWidget *parent = nullptr);
    ~Form() override;

    /// Shows the form modally and returns its modal result once it closes;
    /// over an hourglass the normal cursor shows while it is up.
    int showModal();
    bool isModal() const { return m_loop != nullptr; }
    int modalResult() const { return m_modalResult; }
    /// In a modal loop, a non-zero result ends it (the form hides).
    void setModalResult(int result);

Q_SIGNALS:
    // Emitted through the dispatch point: an error of a handler connected
    // to them goes to the error hook.
    void formShown();
    void formClosed();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QEventLoop *m_loop = nullptr;
    int m_modalResult = mrNone;
};

} // namespace ui
