#include "markup/MarkupImageCache.h"

#include "framework/gfx/PathResolver.h"

#include <QImageReader>

CMarkupImageCache& CMarkupImageCache::Instance()
{
    static CMarkupImageCache cache;
    return cache;
}

const QImage* CMarkupImageCache::Find(const std::string& source)
{
    if (source.empty()) {
        return nullptr;
    }
    const std::string path = CPathResolver::Resolve(source);
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = m_images.find(path);
    if (found == m_images.end()) {
        auto image = std::make_unique<QImage>();
        QImageReader reader(QString::fromStdString(path));
        reader.setAutoTransform(false);
        if (reader.read(image.get())) {
            *image = image->convertToFormat(QImage::Format_ARGB32_Premultiplied);
        } else {
            *image = QImage();
        }
        found = m_images.emplace(path, std::move(image)).first;
    }
    return found->second->isNull() ? nullptr : found->second.get();
}

void CMarkupImageCache::Clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_images.clear();
}
