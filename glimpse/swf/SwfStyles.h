#pragma once

// Fill and line styles of the shape tags, and the count prefix of a style
// array: one byte below 255, else 0xFF and a UI16.

#include "glimpse/swf/SwfMatrix.h"
#include "glimpse/swf/SwfRgb.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class SwfBuffer;

void WriteStyleCount(SwfBuffer& out, size_t count);

class SwfFillStyle
{
public:
    virtual ~SwfFillStyle() = default;
    virtual void Write(SwfBuffer& out) const = 0;
    // Shape tags before DefineShape3 write colours without alpha.
    virtual void SetColorAlpha(SwfRgb::Alpha alpha) = 0;
};

class SwfSolidFill : public SwfFillStyle
{
public:
    explicit SwfSolidFill(SwfRgb color);
    void Write(SwfBuffer& out) const override;
    void SetColorAlpha(SwfRgb::Alpha alpha) override { m_color.SetAlpha(alpha); }

private:
    SwfRgb m_color;
};

struct SwfGradientRecord
{
    uint8_t ratio;
    SwfRgb color;
};

class SwfGradientFill : public SwfFillStyle
{
public:
    static constexpr uint8_t LINEAR = 0x10;
    static constexpr uint8_t RADIAL = 0x12;

    SwfGradientFill(uint8_t type, const SwfMatrix& matrix, std::vector<SwfGradientRecord> records);
    void Write(SwfBuffer& out) const override;
    void SetColorAlpha(SwfRgb::Alpha alpha) override;

private:
    uint8_t m_type;
    SwfMatrix m_matrix;
    std::vector<SwfGradientRecord> m_records;
};

class SwfBitmapFill : public SwfFillStyle
{
public:
    static constexpr uint8_t REPEATING = 0x40;
    static constexpr uint8_t CLIPPED = 0x41;

    SwfBitmapFill(uint8_t type, uint16_t bitmapId, const SwfMatrix& matrix);
    void Write(SwfBuffer& out) const override;
    void SetColorAlpha(SwfRgb::Alpha) override {}

private:
    uint8_t m_type;
    uint16_t m_bitmapId;
    SwfMatrix m_matrix;
};

class SwfLineStyle
{
public:
    SwfLineStyle(uint16_t widthTwips, SwfRgb color);
    void Write(SwfBuffer& out) const;
    void SetColorAlpha(SwfRgb::Alpha alpha) { m_color.SetAlpha(alpha); }

private:
    uint16_t m_widthTwips;
    SwfRgb m_color;
};

using SwfFillStyleList = std::vector<std::unique_ptr<SwfFillStyle>>;
using SwfLineStyleList = std::vector<SwfLineStyle>;

void WriteFillStyles(SwfBuffer& out, const SwfFillStyleList& styles);
void WriteLineStyles(SwfBuffer& out, const SwfLineStyleList& styles);
