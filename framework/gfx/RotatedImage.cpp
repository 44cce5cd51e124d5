#include "framework/gfx/RotatedImage.h"

#include "framework/gfx/DC.h"
#include "framework/gfx/Image.h"

#include <QPainter>

void CRotatedImage::Draw(CDC& dc, const CImage& image, const RECT& destination, double degrees)
{
    const CRect dst(destination);
    if (image.IsNull() || dst.IsRectEmpty()) {
        return;
    }
    QPainter painter;
    if (!dc.OpenPainter(painter)) {
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect box(dst.left, dst.top, dst.Width(), dst.Height());
    painter.setClipRect(box, Qt::IntersectClip);
    const QPointF centre(dst.left + dst.Width() / 2, dst.top + dst.Height() / 2);
    painter.translate(centre);
    painter.rotate(degrees);
    painter.translate(-centre);
    painter.drawImage(QRectF(box), image.Image());
    painter.end();
    dc.MarkDrawn(dst);
}
