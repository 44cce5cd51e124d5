#pragma once

#include <QImage>

// An ARGB bitmap (premultiplied alpha) a memory DC draws into. Fresh bitmaps
// are fully transparent.
class CBitmap
{
public:
    CBitmap() = default;
    bool CreateBitmap(int width, int height);
    void DeleteObject() { m_image = QImage(); }
    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    bool IsCreated() const { return !m_image.isNull(); }
    QImage& Image() { return m_image; }
    const QImage& Image() const { return m_image; }

private:
    QImage m_image;
};
