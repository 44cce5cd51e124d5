#include "framework/gfx/Bitmap.h"

bool CBitmap::CreateBitmap(int width, int height)
{
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767) {
        m_image = QImage();
        return false;
    }
    m_image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    if (m_image.isNull()) {
        return false;
    }
    m_image.fill(Qt::transparent);
    return true;
}
