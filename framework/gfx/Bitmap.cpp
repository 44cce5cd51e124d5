#include "framework/gfx/Bitmap.h"

#include "framework/gfx/Image.h"

#include <cstring>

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

bool CBitmap::CreateFromRgb32(const std::uint8_t* pixels, int width, int height, int pitch)
{
    if (pixels == nullptr || pitch < width * 4) {
        m_image = QImage();
        return false;
    }
    if (m_image.width() != width || m_image.height() != height || m_image.isNull()) {
        if (!CreateBitmap(width, height)) {
            return false;
        }
    }
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        auto* target = m_image.scanLine(y);
        std::memcpy(target, pixels + static_cast<std::ptrdiff_t>(y) * pitch, row);
        // Opaque pixels are the same premultiplied or not: only alpha is set.
        for (std::size_t x = 3; x < row; x += 4) {
            target[x] = 0xFF;
        }
    }
    return true;
}

bool CBitmap::LoadFromFile(const std::string& path)
{
    const CImage picture(path);
    m_image = picture.Image();
    return !m_image.isNull();
}
