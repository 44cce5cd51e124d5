#include "framework/gfx/Image.h"

#include "framework/gfx/PathResolver.h"
#include "framework/system/AtomicFile.h"

#include <QBuffer>
#include <QPainter>

#include <algorithm>

bool CImage::Load(const std::string& path)
{
    QImage loaded;
    if (path.empty() || !loaded.load(QString::fromStdString(ResolvePath(path)))) {
        m_image = QImage();
        return false;
    }
    m_image = loaded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return true;
}

bool CImage::LoadFromMemory(const void* data, std::size_t sizeBytes)
{
    QImage loaded;
    if (data == nullptr || sizeBytes == 0 || sizeBytes > static_cast<std::size_t>(INT32_MAX) ||
        !loaded.loadFromData(static_cast<const uchar*>(data), static_cast<int>(sizeBytes))) {
        m_image = QImage();
        return false;
    }
    m_image = loaded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return true;
}

bool CImage::SaveJpeg(const std::string& path, int quality) const
{
    if (m_image.isNull() || path.empty()) {
        return false;
    }
    // JPEG has no alpha: flatten onto white like a screen would show it.
    QImage flat(m_image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, m_image);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !flat.save(&buffer, "JPEG", std::clamp(quality, 0, 100))) {
        return false;
    }
    // A temporary file beside the target and a rename: a link at path is
    // replaced, never written through.
    return CAtomicFile::Save(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

CImage CImage::ScaledNearest(int width, int height) const
{
    CImage scaled;
    if (!m_image.isNull() && width > 0 && height > 0)
        scaled.m_image = m_image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return scaled;
}
