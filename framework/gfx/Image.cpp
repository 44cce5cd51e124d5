#include "framework/gfx/Image.h"

#include "framework/gfx/PathResolver.h"

#include <QPainter>
#include <QSaveFile>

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
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    // JPEG has no alpha: flatten onto white like a screen would show it.
    QImage flat(m_image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, m_image);
    }
    if (!flat.save(&file, "JPEG", std::clamp(quality, 0, 100))) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
