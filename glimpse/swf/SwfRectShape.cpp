#include "glimpse/swf/SwfRectShape.h"

#include "glimpse/swf/SwfDefineShapeTag.h"
#include "glimpse/swf/SwfFrame.h"
#include "glimpse/swf/SwfShapeRecords.h"
#include "glimpse/swf/SwfTag.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// The placeholder bitmap id of the first fill style of a bitmap rectangle.
constexpr uint16_t NO_BITMAP_ID = 65535;
constexpr int32_t TEN_FIXED = 0x000A0000;

int32_t ClampToInt32(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// 16.16 scale that stretches `pixels` bitmap pixels over `twips` twips.
int32_t StretchScale(int64_t twips, uint16_t pixels)
{
    return ClampToInt32((twips << 16) / std::max<int64_t>(pixels, 1));
}

// A straight edge, split into pieces when it is longer than the widest delta
// an edge record can hold.
void AddEdge(SwfDefineShapeTag& shape, int64_t dx, int64_t dy)
{
    constexpr int64_t LIMIT = SwfStraightEdgeRecord::MAX_DELTA;
    while (dx != 0 || dy != 0) {
        int64_t stepX = std::clamp(dx, -LIMIT, LIMIT);
        int64_t stepY = std::clamp(dy, -LIMIT, LIMIT);
        shape.AddRecord(
            std::make_unique<SwfStraightEdgeRecord>(static_cast<int32_t>(stepX), static_cast<int32_t>(stepY)));
        dx -= stepX;
        dy -= stepY;
    }
}

} // namespace

SwfRectShape::SwfRectShape(int32_t x1, int32_t y1, int32_t x2, int32_t y2) : m_bounds(x1, y1, x2, y2) {}

SwfRectShape::~SwfRectShape() = default;

void SwfRectShape::SetBounds(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    m_bounds = SwfRect(x1, y1, x2, y2);
}

void SwfRectShape::SetFillColor(uint32_t color)
{
    m_fillColor = SwfRgb::FromAbgr(color);
    ClearDefined();
}

void SwfRectShape::SetLineColor(uint32_t color)
{
    m_lineColor = SwfRgb::FromAbgr(color);
    ClearDefined();
}

void SwfRectShape::SetLineWidth(uint16_t widthTwips)
{
    m_lineWidth = widthTwips;
    ClearDefined();
}

void SwfRectShape::SetGradient(FillKind kind, SwfRgb color0, SwfRgb color1)
{
    int64_t width = int64_t{m_bounds.XMax()} - m_bounds.XMin() + 1;
    int64_t height = int64_t{m_bounds.YMax()} - m_bounds.YMin() + 1;
    int32_t scaleX = ClampToInt32(width);
    int32_t scaleY = ClampToInt32(height);
    if (kind == FillKind::RadialGradient) {
        auto diagonal = static_cast<int64_t>(2 * std::sqrt(static_cast<double>(width * width + height * height)));
        scaleX = scaleY = ClampToInt32(diagonal);
    }
    int32_t centreX = static_cast<int32_t>((int64_t{m_bounds.XMin()} + m_bounds.XMax()) / 2);
    int32_t centreY = static_cast<int32_t>((int64_t{m_bounds.YMin()} + m_bounds.YMax()) / 2);
    m_gradientMatrix = SwfMatrix::Scaled(scaleX, scaleY, centreX, centreY);
    color0.SetAlpha(SwfRgb::Alpha::With);
    color1.SetAlpha(SwfRgb::Alpha::With);
    m_gradientRecords = {{0, color0}, {255, color1}};
    m_fillKind = kind;
    ClearDefined();
}

void SwfRectShape::SetLinearGradient(SwfRgb color0, SwfRgb color1)
{
    SetGradient(FillKind::LinearGradient, color0, color1);
}

void SwfRectShape::SetRadialGradient(SwfRgb color0, SwfRgb color1)
{
    SetGradient(FillKind::RadialGradient, color0, color1);
}

void SwfRectShape::SetTranslation(int32_t x, int32_t y)
{
    m_translateX = x;
    m_translateY = y;
}

void SwfRectShape::SetRotation(int32_t degrees)
{
    m_rotation = degrees;
}

void SwfRectShape::SetScale(int32_t scaleX, int32_t scaleY)
{
    m_scaleX = scaleX;
    m_scaleY = scaleY;
}

bool SwfRectShape::HasTransform() const
{
    return m_translateX != 0 || m_translateY != 0 || m_rotation != 0 || m_scaleX != FIXED_ONE || m_scaleY != FIXED_ONE;
}

std::optional<SwfMatrix> SwfRectShape::GetTransformMatrix() const
{
    // Rotation and scale about the centre of the bounds, then the translation.
    float angle = static_cast<float>(m_rotation) / 65536.0f * std::numbers::pi_v<float> / 180.0f;
    float sx = static_cast<float>(m_scaleX) / 65536.0f;
    float sy = static_cast<float>(m_scaleY) / 65536.0f;
    float c = std::cos(angle);
    float s = std::sin(angle);
    auto ox = static_cast<float>(static_cast<int32_t>((static_cast<double>(m_bounds.XMin()) + m_bounds.XMax()) * 0.5));
    auto oy = static_cast<float>(static_cast<int32_t>((static_cast<double>(m_bounds.YMin()) + m_bounds.YMax()) * 0.5));
    auto fixed = [](float value) { return static_cast<int32_t>(value * 65536.0f); };
    int32_t translateX = m_translateX - static_cast<int32_t>(sx * (c * ox - s * oy - ox));
    int32_t translateY = m_translateY - static_cast<int32_t>(sy * (c * oy + s * ox - oy));
    return SwfMatrix(SwfMatrix::Part::Present, fixed(c * sx), fixed(c * sy), SwfMatrix::Part::Present, fixed(s * sx),
                     fixed(-s * sy), translateX, translateY);
}

void SwfRectShape::SetBitmap(std::unique_ptr<SwfCharacterTag> bitmapTag, uint16_t width, uint16_t height)
{
    m_bitmapId = bitmapTag ? bitmapTag->GetId() : NO_BITMAP_ID;
    m_bitmapTag = std::move(bitmapTag);
    m_bitmapWidth = width;
    m_bitmapHeight = height;
    m_fillKind = FillKind::Bitmap;
    m_lineWidth = 0;
    ClearDefined();
}

size_t SwfRectShape::AddFill(SwfDefineShapeTag& shape, SwfFrame& frame)
{
    switch (m_fillKind) {
    case FillKind::Bitmap: {
        if (m_bitmapTag)
            frame.AddTag(std::move(m_bitmapTag));
        shape.AddFillStyle(std::make_unique<SwfBitmapFill>(SwfBitmapFill::CLIPPED, NO_BITMAP_ID,
                                                           SwfMatrix::Scaled(TEN_FIXED, TEN_FIXED, 0, 0)));
        int64_t width = int64_t{m_bounds.XMax()} - m_bounds.XMin() + 1;
        int64_t height = int64_t{m_bounds.YMax()} - m_bounds.YMin() + 1;
        SwfMatrix stretch = SwfMatrix::Scaled(StretchScale(width, m_bitmapWidth), StretchScale(height, m_bitmapHeight),
                                              m_bounds.XMin(), m_bounds.YMin());
        return shape.AddFillStyle(std::make_unique<SwfBitmapFill>(SwfBitmapFill::CLIPPED, m_bitmapId, stretch));
    }
    case FillKind::LinearGradient:
    case FillKind::RadialGradient: {
        uint8_t type = m_fillKind == FillKind::LinearGradient ? SwfGradientFill::LINEAR : SwfGradientFill::RADIAL;
        return shape.AddFillStyle(std::make_unique<SwfGradientFill>(type, m_gradientMatrix, m_gradientRecords));
    }
    case FillKind::Solid:
        break;
    }
    return shape.AddSolidFill(m_fillColor);
}

void SwfRectShape::AddOutline(SwfDefineShapeTag& shape, size_t fillIndex, size_t lineIndex) const
{
    auto start = std::make_unique<SwfStyleChangeRecord>();
    start->SetMoveTo(m_bounds.XMin(), m_bounds.YMin());
    start->SetFillStyle1(static_cast<uint32_t>(fillIndex));
    start->SetLineStyle(static_cast<uint32_t>(lineIndex));
    shape.AddRecord(std::move(start));
    // Clockwise on screen, so FillStyle1 is the inside.
    int64_t width = int64_t{m_bounds.XMax()} - m_bounds.XMin() + 1;
    int64_t height = int64_t{m_bounds.YMax()} - m_bounds.YMin() + 1;
    AddEdge(shape, width, 0);
    AddEdge(shape, 0, height);
    AddEdge(shape, -width, 0);
    AddEdge(shape, 0, -height);
    shape.AddRecord(std::make_unique<SwfEndShapeRecord>());
}

void SwfRectShape::Place(SwfFrame& frame, SwfMovie& movie)
{
    if (!IsDefined()) {
        auto shape = std::make_unique<SwfDefineShape3>(m_bounds);
        m_fillStyleIndex = AddFill(*shape, frame);
        m_lineStyleIndex = 0;
        if (m_lineWidth > 0)
            m_lineStyleIndex = shape->AddLineStyle(m_lineWidth, m_lineColor);
        shape->EndStyles();
        AddOutline(*shape, m_fillStyleIndex, m_lineStyleIndex);
        MarkDefined(shape->GetId());
        frame.AddTag(std::move(shape));
    }
    if (!IsDefineOnly())
        PlaceDefined(frame, movie);
}
