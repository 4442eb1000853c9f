#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace talvo::test {

/// Acts inside a modal loop: once a modal window is active (one other than
/// the one active when the helper started), runs the action on it once.
/// When none shows up within the timeout, nothing runs; a modal window the
/// action left open is closed then, so that a failing test cannot hang.
class ModalHelper : public QObject
{
public:
    using Action = std::function<void(QWidget *modal)>;

    explicit ModalHelper(Action action, int timeoutMs = 5000)
        : m_action(std::move(action)), m_before(QApplication::activeModalWidget())
    {
        connect(&m_poll, &QTimer::timeout, this, &ModalHelper::poll);
        m_poll.start(10);
        QTimer::singleShot(timeoutMs, this, [this] {
            m_poll.stop();
            if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != m_before) {
                m_leftOpen = true;
                modal->close();
            }
        });
    }

    bool fired() const { return m_fired; }
    /// The action ran but the window was still modal at the timeout.
    bool leftOpen() const { return m_leftOpen; }

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == m_before || m_fired)
            return;
        m_fired = true;
        m_poll.stop();
        m_action(modal);
    }

    Action m_action;
    QPointer<QWidget> m_before;
    QTimer m_poll;
    bool m_fired = false;
    bool m_leftOpen = false;
};

} // namespace talvo::test
