/*
 * Grabs widgets as images and writes them as PNG files into one folder, counting each file
 * written. The grabbing methods all end in save(), which throws when a file can't be written. A
 * modal window blocks its caller, so takeModal() lets a timer work inside that window's event
 * loop: it finds the window, takes the picture and closes it, and only then does the opening call
 * return.
 */
#include "camera.h"

#include <base/error.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace screenshots {

Camera::Camera(const QString &folder) : m_folder(folder)
{
    if (!m_folder.mkpath(QStringLiteral(".")))
        throw talvo::IoError(QStringLiteral("cannot create %1").arg(folder));
}

QString Camera::path(const QString &name) const
{
    return m_folder.filePath(name + QStringLiteral(".png"));
}

void Camera::take(QWidget *widget, const QString &name)
{
    if (!widget->isVisible())
        widget->show();
    QCoreApplication::processEvents();
    save(widget->grab().toImage(), name);
}

void Camera::takeWithPopup(QWidget *window, QWidget *popup, const QString &name)
{
    if (!popup->isVisible())
        popup->show();
    QCoreApplication::processEvents();
    const QImage under = window->grab().toImage();
    const QImage over = popup->grab().toImage();
    const QPoint origin = window->mapToGlobal(QPoint(0, 0));
    // Grabs are in device pixels, positions in logical ones: at ratio 2 an 800x600 grab covers
    // 400x300. With that window at (100,100) and a 100x300 popup at (450,150), the union is
    // 450x350 and the popup is drawn at (350,50).
    const QRect windowRect(origin, under.size() / under.devicePixelRatio());
    const QRect popupRect(popup->mapToGlobal(QPoint(0, 0)), over.size() / over.devicePixelRatio());
    const QRect all = windowRect.united(popupRect);
    QImage picture(all.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.drawImage(QRect(windowRect.topLeft() - all.topLeft(), windowRect.size()), under);
    painter.drawImage(QRect(popupRect.topLeft() - all.topLeft(), popupRect.size()), over);
    painter.end();
    save(picture, name);
}

void Camera::save(const QImage &picture, const QString &name)
{
    if (!picture.save(path(name)))
        throw talvo::IoError(QStringLiteral("cannot write %1").arg(path(name)));
    ++m_taken;
}

void Camera::takeModal(const QString &name, const std::function<void()> &open,
                       const std::function<void(QWidget *)> &close, const std::function<bool()> &ready)
{
    // Calls can nest, from a `close` callback for instance; the window already open must not be
    // taken for the new one.
    QPointer<QWidget> before = QApplication::activeModalWidget();
    const QDeadlineTimer deadline(10000);
    bool done = false;
    QString failure;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (done || !modal || modal == before)
            return;
        if (ready && !ready() && !deadline.hasExpired())
            return;
        done = true;
        // Stopped before take(), whose processEvents() could otherwise deliver another timeout.
        poll.stop();
        try {
            if (!name.isEmpty())
                take(modal, name);
        } catch (const talvo::Error &error) {
            // Kept until open() has returned, so the window is still closed after a failed
            // picture.
            failure = error.message();
        }
        if (close)
            close(modal);
        else
            modal->close();
    });
    // With `poll` as context, the shot dies with it and can't touch these locals after the return.
    QTimer::singleShot(10000, &poll, [&] {
        if (done)
            return;
        done = true;
        poll.stop();
        failure = QStringLiteral("no window for %1").arg(name);
        if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != before)
            modal->close();
    });
    poll.start();
    open();
    if (!done)
        failure = QStringLiteral("no window for %1").arg(name);
    if (!failure.isEmpty())
        throw talvo::Error(failure);
}

} // namespace screenshots
