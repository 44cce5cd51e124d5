#pragma once

// DefineMorphShape and its morph styles: a shape with start and end forms
// that a player blends by the ratio of a PlaceObject2. Colours carry alpha.

#include "glimpse/swf/SwfMatrix.h"
#include "glimpse/swf/SwfRect.h"
#include "glimpse/swf/SwfRgb.h"
#include "glimpse/swf/SwfShapeRecords.h"
#include "glimpse/swf/SwfTag.h"

#include <cstdint>
#include <memory>
#include <vector>

class SwfMorphFillStyle
{
public:
    virtual ~SwfMorphFillStyle() = default;
    virtual void Write(SwfBuffer& out) const = 0;
};

class SwfMorphSolidFill : public SwfMorphFillStyle
{
public:
    SwfMorphSolidFill(SwfRgb startColor, SwfRgb endColor);
    void Write(SwfBuffer& out) const override;

private:
    SwfRgb m_startColor;
    SwfRgb m_endColor;
};

struct SwfMorphGradientRecord
{
    uint8_t startRatio;
    SwfRgb startColor;
    uint8_t endRatio;
    SwfRgb endColor;
};

class SwfMorphGradientFill : public SwfMorphFillStyle
{
public:
    SwfMorphGradientFill(uint8_t type, const SwfMatrix& startMatrix, const SwfMatrix& endMatrix,
                         std::vector<SwfMorphGradientRecord> records);
    void Write(SwfBuffer& out) const override;

private:
    uint8_t m_type;
    SwfMatrix m_startMatrix;
    SwfMatrix m_endMatrix;
    std::vector<SwfMorphGradientRecord> m_records;
};

class SwfMorphBitmapFill : public SwfMorphFillStyle
{
public:
    SwfMorphBitmapFill(uint8_t type, uint16_t bitmapId, const SwfMatrix& startMatrix, const SwfMatrix& endMatrix);
    void Write(SwfBuffer& out) const override;

private:
    uint8_t m_type;
    uint16_t m_bitmapId;
    SwfMatrix m_startMatrix;
    SwfMatrix m_endMatrix;
};

class SwfMorphLineStyle
{
public:
    SwfMorphLineStyle(uint16_t startWidth, SwfRgb startColor, uint16_t endWidth, SwfRgb endColor);
    void Write(SwfBuffer& out) const;

private:
    uint16_t m_startWidth;
    SwfRgb m_startColor;
    uint16_t m_endWidth;
    SwfRgb m_endColor;
};

// Written as: UI16 id, start bounds, end bounds, UI32 offset (the byte size of
// the styles and the start edges), styles, start edges, end edges. The start
// edges use index widths from the style counts, the end edges widths of 0.
// Each edge list must end with an SwfEndShapeRecord added by the caller.
class SwfDefineMorphShapeTag : public SwfCharacterTag
{
public:
    SwfDefineMorphShapeTag(const SwfRect& startBounds, const SwfRect& endBounds);

    size_t AddMorphFillStyle(std::unique_ptr<SwfMorphFillStyle> style);
    size_t AddMorphLineStyle(uint16_t startWidth, SwfRgb startColor, uint16_t endWidth, SwfRgb endColor);
    void EndStyles();
    void AddStartRecord(std::unique_ptr<SwfShapeRecord> record);
    void AddEndRecord(std::unique_ptr<SwfShapeRecord> record);

    void Write(SwfBuffer& out) const override;

private:
    SwfRect m_startBounds;
    SwfRect m_endBounds;
    std::vector<std::unique_ptr<SwfMorphFillStyle>> m_fills;
    std::vector<SwfMorphLineStyle> m_lines;
    std::vector<std::unique_ptr<SwfShapeRecord>> m_startRecords;
    std::vector<std::unique_ptr<SwfShapeRecord>> m_endRecords;
    int m_fillBits = 0;
    int m_lineBits = 0;
};
