#pragma once

// Shape records: style change, straight and curved edges, end of shape. The
// records are bit fields packed one after another; the shape tag tells each
// record the widths of its fill and line style indexes.

#include "glimpse/swf/SwfStyles.h"

#include <cstdint>
#include <optional>
#include <utility>

class SwfBuffer;

class SwfShapeRecord
{
public:
    virtual ~SwfShapeRecord() = default;
    virtual void Write(SwfBuffer& out) const = 0;
    void SetBitWidths(int fillBits, int lineBits)
    {
        m_fillBits = fillBits;
        m_lineBits = lineBits;
    }
    // The widths that records after this one use, when this record changes
    // them (a style change with new styles).
    virtual std::optional<std::pair<int, int>> NewBitWidths() const { return std::nullopt; }

protected:
    int m_fillBits = 0;
    int m_lineBits = 0;
};

class SwfStyleChangeRecord : public SwfShapeRecord
{
public:
    void SetMoveTo(int32_t x, int32_t y) { m_moveTo = std::make_pair(x, y); }
    void SetFillStyle0(uint32_t index) { m_fillStyle0 = index; }
    void SetFillStyle1(uint32_t index) { m_fillStyle1 = index; }
    void SetLineStyle(uint32_t index) { m_lineStyle = index; }
    void SetNewStyles(SwfFillStyleList fills, SwfLineStyleList lines);

    void Write(SwfBuffer& out) const override;
    std::optional<std::pair<int, int>> NewBitWidths() const override;

private:
    std::optional<std::pair<int32_t, int32_t>> m_moveTo;
    std::optional<uint32_t> m_fillStyle0;
    std::optional<uint32_t> m_fillStyle1;
    std::optional<uint32_t> m_lineStyle;
    bool m_hasNewStyles = false;
    SwfFillStyleList m_newFills;
    SwfLineStyleList m_newLines;
};

// Edge widths: the signed bit count of the largest delta, at least 2 and at
// most 17 (the 4-bit NumBits field holds NumBits - 2).
class SwfStraightEdgeRecord : public SwfShapeRecord
{
public:
    static constexpr int32_t MAX_DELTA = 65535;

    SwfStraightEdgeRecord(int32_t dx, int32_t dy);
    void Write(SwfBuffer& out) const override;

private:
    int32_t m_dx;
    int32_t m_dy;
};

class SwfCurvedEdgeRecord : public SwfShapeRecord
{
public:
    SwfCurvedEdgeRecord(int32_t controlDx, int32_t controlDy, int32_t anchorDx, int32_t anchorDy);
    void Write(SwfBuffer& out) const override;

private:
    int32_t m_controlDx;
    int32_t m_controlDy;
    int32_t m_anchorDx;
    int32_t m_anchorDy;
};

// Six 0 bits, then byte alignment.
class SwfEndShapeRecord : public SwfShapeRecord
{
public:
    void Write(SwfBuffer& out) const override;
};
