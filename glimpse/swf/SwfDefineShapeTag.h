#pragma once

#include "glimpse/swf/SwfRect.h"
#include "glimpse/swf/SwfShapeRecords.h"
#include "glimpse/swf/SwfStyles.h"
#include "glimpse/swf/SwfTag.h"

#include <memory>
#include <vector>

// DefineShape, DefineShape2 and DefineShape3: the same layout, told apart by
// the tag code and by colours, which carry alpha only in DefineShape3.
// Styles come first, then EndStyles fixes the index widths, then records.
class SwfDefineShapeTag : public SwfCharacterTag
{
public:
    enum class Version
    {
        Shape1,
        Shape2,
        Shape3
    };

    SwfDefineShapeTag(Version version, const SwfRect& bounds);

    // Each returns the 1-based index of the new style.
    size_t AddFillStyle(std::unique_ptr<SwfFillStyle> style);
    size_t AddSolidFill(SwfRgb color);
    size_t AddLineStyle(uint16_t widthTwips, SwfRgb color);
    // NumFillBits and NumLineBits from the style counts.
    void EndStyles();
    // Records added before EndStyles get index widths of 0.
    void AddRecord(std::unique_ptr<SwfShapeRecord> record);

    void Write(SwfBuffer& out) const override;

private:
    SwfRgb::Alpha ColorAlpha() const;

    Version m_version;
    SwfRect m_bounds;
    SwfFillStyleList m_fills;
    SwfLineStyleList m_lines;
    std::vector<std::unique_ptr<SwfShapeRecord>> m_records;
    int m_fillBits = 0;
    int m_lineBits = 0;
    int m_recordFillBits = 0;
    int m_recordLineBits = 0;
    bool m_stylesEnded = false;
};

class SwfDefineShape : public SwfDefineShapeTag
{
public:
    explicit SwfDefineShape(const SwfRect& bounds) : SwfDefineShapeTag(Version::Shape1, bounds) {}
};

class SwfDefineShape2 : public SwfDefineShapeTag
{
public:
    explicit SwfDefineShape2(const SwfRect& bounds) : SwfDefineShapeTag(Version::Shape2, bounds) {}
};

class SwfDefineShape3 : public SwfDefineShapeTag
{
public:
    explicit SwfDefineShape3(const SwfRect& bounds) : SwfDefineShapeTag(Version::Shape3, bounds) {}
};
