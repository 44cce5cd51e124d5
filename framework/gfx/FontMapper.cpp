#include "framework/gfx/FontMapper.h"

#include <QFont>

#include <array>
#include <cmath>
#include <utility>

namespace {

constexpr const char* MICRO_HEI = "WenQuanYi Micro Hei";
constexpr const char* ZEN_HEI = "WenQuanYi Zen Hei";

// Requested face -> installed family. Compared case-insensitively.
const std::array<std::pair<const char*, const char*>, 9> FACE_TABLE = {{
    {"Microsoft YaHei", MICRO_HEI},
    {"微软雅黑", MICRO_HEI},
    {"幼圆", MICRO_HEI},
    {"MS Shell Dlg", MICRO_HEI},
    {"MS Shell Dlg 2", MICRO_HEI},
    {"SimHei", ZEN_HEI},
    {"黑体", ZEN_HEI},
    {"宋体", ZEN_HEI},
    {"SimSun", ZEN_HEI},
}};

int WeightToQt(int weight)
{
    if (weight <= 0) {
        return QFont::Normal;
    }
    // The 100..900 scale maps onto Qt's which uses the same numbers.
    return std::clamp(weight, 100, 900);
}

} // namespace

std::string CFontMapper::MapFace(const std::string& requestedFace)
{
    const QString requested = QString::fromStdString(requestedFace).trimmed();
    for (const auto& [face, family] : FACE_TABLE) {
        if (requested.compare(QString::fromUtf8(face), Qt::CaseInsensitive) == 0) {
            return family;
        }
    }
    if (requested.isEmpty()) {
        return MICRO_HEI;
    }
    return requestedFace;
}

QFont CFontMapper::MakeFont(const std::string& requestedFace, int heightPx, int weight, bool italic)
{
    QFont font(QString::fromStdString(MapFace(requestedFace)));
    font.setPixelSize(std::max(1, heightPx < 0 ? -heightPx : (heightPx == 0 ? 12 : heightPx)));
    font.setWeight(static_cast<QFont::Weight>(WeightToQt(weight)));
    font.setItalic(italic);
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

int CFontMapper::PointTenthsToPixels(int pointTenths)
{
    return static_cast<int>(std::lround(pointTenths * LOGICAL_DPI / 720.0));
}
