#pragma once

#include <QImage>

#include <cstddef>
#include <string>

// A picture loaded from a PNG, JPEG or BMP file or from bytes in memory. File
// paths go through the path resolver. A picture that fails to load stays
// empty; drawing an empty picture draws nothing.
class CImage
{
public:
    CImage() = default;
    explicit CImage(const std::string& path) { Load(path); }

    bool Load(const std::string& path);
    bool LoadFromMemory(const void* data, std::size_t sizeBytes);
    // Saves as JPEG with the given quality (0..100) through a temporary file
    // in the same folder and a rename, so a symbolic link at path is
    // replaced by the picture, never written through.
    bool SaveJpeg(const std::string& path, int quality = 90) const;
    void Destroy() { m_image = QImage(); }

    bool IsNull() const { return m_image.isNull(); }
    int GetWidth() const { return m_image.width(); }
    int GetHeight() const { return m_image.height(); }
    const QImage& Image() const { return m_image; }
    void SetImage(const QImage& image) { m_image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied); }
    // The picture at another size, every new pixel taken from the nearest old
    // one (no blending): blocky pictures such as QR codes stay sharp.
    CImage ScaledNearest(int width, int height) const;

private:
    QImage m_image;
};
