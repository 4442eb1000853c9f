#pragma once

#include <QDir>
#include <QString>

#include <functional>

class QImage;
class QWidget;

namespace screenshots {

/// Takes the pictures: each one a PNG named after the shot, in one folder.
class Camera
{
public:
    explicit Camera(const QString &folder);

    /// Shows `widget` when hidden and saves its picture as `name`.png.
    void take(QWidget *widget, const QString &name);

    /// Runs `open`, which shows a modal window and returns once it closes.
    /// When the window is up and `ready` holds, its picture is saved as
    /// `name`.png (none with an empty name: `close` takes its own), then
    /// `close` runs on it (by default the window closes). A window that
    /// never shows up fails the shot after ten seconds.
    void takeModal(const QString &name, const std::function<void()> &open,
                   const std::function<void(QWidget *modal)> &close = {}, const std::function<bool()> &ready = {});

    /// Saves `window` with `popup` (a menu or list open over it) drawn where
    /// it stands, as `name`.png: each is a window of its own.
    void takeWithPopup(QWidget *window, QWidget *popup, const QString &name);

    /// Saves a picture made otherwise (a report's page) as `name`.png.
    void save(const QImage &picture, const QString &name);

    QString path(const QString &name) const;
    int taken() const { return m_taken; }

private:
    QDir m_folder;
    int m_taken = 0;
};

} // namespace screenshots
