#include "framework/gfx/ProgramResources.h"

#include <QColorSpace>
#include <QFile>
#include <QImage>
#include <QString>

namespace {

QString ResourcePath(const std::string& type, unsigned id)
{
    return QStringLiteral(":/tavro/%1/%2").arg(QString::fromStdString(type)).arg(id);
}

} // namespace

bool CProgramResources::Read(const std::string& type, unsigned id, std::vector<std::uint8_t>& bytes)
{
    // A type holding "/" or ".." would name another folder of the resources.
    if (type.empty() || type.find('/') != std::string::npos || type.find("..") != std::string::npos)
        return false;
    QFile file(ResourcePath(type, id));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    bytes.assign(data.begin(), data.end());
    return true;
}

std::unique_ptr<CImage> CProgramResources::LoadImage(const std::string& type, unsigned id)
{
    std::vector<std::uint8_t> bytes;
    if (!Read(type, id, bytes))
        return nullptr;
    QImage decoded;
    if (!decoded.loadFromData(bytes.data(), static_cast<int>(bytes.size())))
        return nullptr;
    if (decoded.colorSpace().isValid() && decoded.colorSpace() != QColorSpace(QColorSpace::SRgb))
        decoded.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
    auto image = std::make_unique<CImage>();
    image->SetImage(decoded);
    return image;
}
