#pragma once

#include "glimpse/swf/SwfCharacter.h"
#include "glimpse/swf/SwfRect.h"
#include "glimpse/swf/SwfRgb.h"
#include "glimpse/swf/SwfStyles.h"

#include <cstdint>
#include <memory>
#include <vector>

class SwfCharacterTag;
class SwfDefineShapeTag;

// A rectangle shape with a solid, gradient or bitmap fill, an optional outline
// and an optional transform. The bounds are inclusive: (x1, y1, x2, y2) covers
// x1..x2 and y1..y2, so the rectangle is x2 - x1 + 1 twips wide. On its first
// Place (and again after a colour setter) it defines a DefineShape3 in the
// frame; every Place adds a PlaceObject2.
class SwfRectShape : public SwfCharacter
{
public:
    enum class FillKind
    {
        Solid = 1,
        LinearGradient = 2,
        RadialGradient = 3,
        Bitmap = 4
    };
    static constexpr uint16_t DEFAULT_OUTLINE_TWIPS = 20;
    static constexpr int32_t FIXED_ONE = 0x10000;

    SwfRectShape(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    ~SwfRectShape() override;

    void SetBounds(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    SwfRect GetBounds() const { return m_bounds; }

    // Colours are 0xAABBGGRR. Each setter makes the next Place define a new
    // shape with a new id.
    void SetFillColor(uint32_t color);
    void SetLineColor(uint32_t color);
    // 0 means no outline.
    void SetLineWidth(uint16_t widthTwips);
    void SetLinearGradient(SwfRgb color0, SwfRgb color1);
    void SetRadialGradient(SwfRgb color0, SwfRgb color1);

    // Translation in twips, rotation in degrees as 16.16 fixed point, scales
    // as 16.16 fixed point. Rotation and scale act about the centre.
    void SetTranslation(int32_t x, int32_t y);
    void SetRotation(int32_t degrees);
    void SetScale(int32_t scaleX, int32_t scaleY);

    bool HasTransform() const override;
    std::optional<SwfMatrix> GetTransformMatrix() const override;
    void Place(SwfFrame& frame, SwfMovie& movie) override;

protected:
    // Makes this a bitmap-filled rectangle. The tag goes into the frame of the
    // first placement.
    void SetBitmap(std::unique_ptr<SwfCharacterTag> bitmapTag, uint16_t width, uint16_t height);

private:
    size_t AddFill(SwfDefineShapeTag& shape, SwfFrame& frame);
    void AddOutline(SwfDefineShapeTag& shape, size_t fillIndex, size_t lineIndex) const;
    void SetGradient(FillKind kind, SwfRgb color0, SwfRgb color1);

    SwfRect m_bounds;
    uint16_t m_lineWidth = DEFAULT_OUTLINE_TWIPS;
    SwfRgb m_lineColor{0, 0, 0, 255};
    FillKind m_fillKind = FillKind::Solid;
    SwfRgb m_fillColor{255, 255, 255, 255};

    int32_t m_translateX = 0;
    int32_t m_translateY = 0;
    int32_t m_rotation = 0;
    int32_t m_scaleX = FIXED_ONE;
    int32_t m_scaleY = FIXED_ONE;

    SwfMatrix m_gradientMatrix;
    std::vector<SwfGradientRecord> m_gradientRecords;

    std::unique_ptr<SwfCharacterTag> m_bitmapTag;
    uint16_t m_bitmapId = 0;
    uint16_t m_bitmapWidth = 0;
    uint16_t m_bitmapHeight = 0;

    size_t m_fillStyleIndex = 0;
    size_t m_lineStyleIndex = 0;
};
