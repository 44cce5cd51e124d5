// Rendering: depth-first in document order; for each element its
// background, its border and then its content. Rectangles and borders are
// drawn crisp (no anti-aliasing); text and pictures smooth.
#include "markup/MarkupContext.h"
#include "markup/MarkupElement.h"
#include "markup/MarkupImageCache.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

QBrush ToQBrush(const markup::SBrush& brush, const QRect& box)
{
    if (brush.type == markup::SBrush::EType::Solid) {
        return QBrush(brush.colour);
    }
    const QPointF origin = box.topLeft();
    QLinearGradient gradient(origin + QPointF(brush.start.x() * box.width(), brush.start.y() * box.height()),
                             origin + QPointF(brush.end.x() * box.width(), brush.end.y() * box.height()));
    for (const markup::SGradientStop& stop : markup::NormaliseStops(brush.stops)) {
        gradient.setColorAt(stop.offset, stop.colour);
    }
    return QBrush(gradient);
}

void FillBrush(QPainter& painter, const QRect& box, const markup::SBrush& brush, int radius)
{
    if (!brush.IsSet() || box.isEmpty()) {
        return;
    }
    if (radius > 0) {
        QPainterPath path;
        path.addRoundedRect(QRectF(box), radius, radius);
        painter.fillPath(path, ToQBrush(brush, box));
        return;
    }
    if (brush.type == markup::SBrush::EType::Solid) {
        // The colour overload fills without making a brush.
        painter.fillRect(box, brush.colour);
        return;
    }
    painter.fillRect(box, ToQBrush(brush, box));
}

// A frame drawn inside the box with the given widths.
void FillFrame(QPainter& painter, const QRect& box, const markup::SThickness& t, const QBrush& brush, int radius)
{
    if (box.isEmpty()) {
        return;
    }
    if (radius > 0) {
        QPainterPath outer;
        outer.addRoundedRect(QRectF(box), radius, radius);
        QPainterPath inner;
        inner.addRoundedRect(QRectF(box.adjusted(t.left, t.top, -t.right, -t.bottom)), radius, radius);
        painter.fillPath(outer.subtracted(inner), brush);
        return;
    }
    const int x = box.x();
    const int y = box.y();
    const int w = box.width();
    const int h = box.height();
    painter.fillRect(QRect(x, y, w, std::min(t.top, h)), brush);
    painter.fillRect(QRect(x, y + h - std::min(t.bottom, h), w, std::min(t.bottom, h)), brush);
    painter.fillRect(QRect(x, y + t.top, std::min(t.left, w), std::max(0, h - t.top - t.bottom)), brush);
    painter.fillRect(
        QRect(x + w - std::min(t.right, w), y + t.top, std::min(t.right, w), std::max(0, h - t.top - t.bottom)), brush);
}

} // namespace

void CMarkupElement::Render(QPainter& painter)
{
    if (m_clips) {
        painter.save();
        painter.setClipRect(m_clipRect, Qt::IntersectClip);
    }
    RenderSelf(painter);
    for (const auto& child : m_children) {
        child->Render(painter);
    }
    if (m_clips) {
        painter.restore();
    }
}

void CMarkupElement::RenderSelf(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    switch (m_kind) {
    case EMarkupKind::Border:
        RenderBorder(painter);
        return;
    case EMarkupKind::StackPanel:
    case EMarkupKind::Grid:
    case EMarkupKind::Canvas:
        FillBrush(painter, m_bounds, m_background, 0);
        return;
    case EMarkupKind::TextBlock:
        FillBrush(painter, m_bounds, m_background, 0);
        RenderText(painter);
        return;
    case EMarkupKind::Image:
        RenderImage(painter);
        return;
    case EMarkupKind::Rectangle:
    case EMarkupKind::Line:
        RenderShape(painter);
        return;
    }
}

void CMarkupElement::RenderBorder(QPainter& painter) const
{
    FillBrush(painter, m_bounds, m_background, m_cornerRadius);
    if (m_borderBrush.IsSet()) {
        FillFrame(painter, m_bounds, m_borderThickness, ToQBrush(m_borderBrush, m_bounds), m_cornerRadius);
    }
}

void CMarkupElement::RenderShape(QPainter& painter) const
{
    if (m_kind == EMarkupKind::Rectangle) {
        FillBrush(painter, m_bounds, m_fill, 0);
        if (m_stroke && m_strokeThickness > 0) {
            const int t = m_strokeThickness;
            FillFrame(painter, m_bounds, markup::SThickness{t, t, t, t}, QBrush(*m_stroke), 0);
        }
        return;
    }
    if (!m_stroke || m_strokeThickness <= 0) {
        return;
    }
    const QPoint a(m_bounds.x() + m_x1, m_bounds.y() + m_y1);
    const QPoint b(m_bounds.x() + m_x2, m_bounds.y() + m_y2);
    if (a.x() == b.x() || a.y() == b.y()) {
        // Axis-parallel lines as filled pixel rows or columns (crisp).
        const int w = a.x() == b.x() ? m_strokeThickness : std::abs(b.x() - a.x());
        const int h = a.y() == b.y() ? m_strokeThickness : std::abs(b.y() - a.y());
        painter.fillRect(QRect(std::min(a.x(), b.x()), std::min(a.y(), b.y()), w, h), *m_stroke);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(*m_stroke, m_strokeThickness));
    painter.drawLine(a, b);
    painter.restore();
}

void CMarkupElement::RenderImage(QPainter& painter) const
{
    if (m_image == nullptr || m_bounds.isEmpty()) {
        return;
    }
    const QImage& image = *m_image;
    QRectF target(m_bounds);
    const double scaleW = double(m_bounds.width()) / image.width();
    const double scaleH = double(m_bounds.height()) / image.height();
    switch (m_stretch) {
    case EStretch::Fill:
        break;
    case EStretch::None:
        target = QRectF(m_bounds.topLeft(), QSizeF(image.size()));
        break;
    case EStretch::Uniform:
    case EStretch::UniformToFill: {
        const double scale = m_stretch == EStretch::Uniform ? std::min(scaleW, scaleH) : std::max(scaleW, scaleH);
        const QSizeF size(image.width() * scale, image.height() * scale);
        target = QRectF(QPointF(m_bounds.x() + (m_bounds.width() - size.width()) / 2,
                                m_bounds.y() + (m_bounds.height() - size.height()) / 2),
                        size);
        break;
    }
    }
    if (target.size() == QSizeF(image.size()) && QRectF(m_bounds).contains(target) &&
        target.topLeft() == target.topLeft().toPoint()) {
        // A picture shown at its own size on whole pixels needs neither a
        // clip nor scaling: the common case of icons in list rows.
        painter.drawImage(target.topLeft().toPoint(), image);
        return;
    }
    painter.save();
    painter.setClipRect(m_bounds, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Drawn scaled by the painter; the cached picture is never copied.
    painter.drawImage(target, image);
    painter.restore();
}

const QImage* CMarkupElement::LoadedImage()
{
    if (!m_imageLooked) {
        m_imageLooked = true;
        m_image = m_context ? m_context->Images().Find(m_source) : nullptr;
    }
    return m_image;
}
