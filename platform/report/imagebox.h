#pragma once

#include <report/component.h>

#include <QImage>

namespace report {

/// A picture (a logo). Stretched it fills its rect; otherwise it is scaled to
/// fit inside, keeping its proportions. An empty image prints nothing.
class ImageBox : public Component
{
public:
    ImageBox(QString name, const QRectF &rect) : Component(std::move(name), rect) {}

    const QImage &image() const { return m_image; }
    void setImage(const QImage &image) { m_image = image; }
    bool stretches() const { return m_stretch; }
    void setStretch(bool stretch) { m_stretch = stretch; }
    /// A free number for the report's code (a "fetched already" mark).
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    void place(RenderContext &context, const QPointF &origin) const override;

private:
    QImage m_image;
    bool m_stretch = false;
    int m_tag = 0;
};

} // namespace report
