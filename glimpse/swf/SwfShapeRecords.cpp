#include "glimpse/swf/SwfShapeRecords.h"

#include "glimpse/swf/SwfBits.h"
#include "glimpse/swf/SwfBuffer.h"
#include "glimpse/swf/SwfTrace.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int MIN_EDGE_BITS = 2;
constexpr int MAX_EDGE_BITS = 17;

int EdgeBits(std::initializer_list<int32_t> deltas)
{
    int bits = MIN_EDGE_BITS;
    for (int32_t delta : deltas)
        bits = std::max(bits, SignedBits(delta));
    if (bits > MAX_EDGE_BITS)
        SwfTrace("Edge: %d bits do not fit the NumBits field\n", bits);
    return bits;
}

} // namespace

void SwfStyleChangeRecord::SetNewStyles(SwfFillStyleList fills, SwfLineStyleList lines)
{
    m_hasNewStyles = true;
    m_newFills = std::move(fills);
    m_newLines = std::move(lines);
}

std::optional<std::pair<int, int>> SwfStyleChangeRecord::NewBitWidths() const
{
    if (!m_hasNewStyles)
        return std::nullopt;
    return std::make_pair(UnsignedBits(static_cast<uint32_t>(m_newFills.size())),
                          UnsignedBits(static_cast<uint32_t>(m_newLines.size())));
}

void SwfStyleChangeRecord::Write(SwfBuffer& out) const
{
    out.WriteBits(0, 1); // TypeFlag: not an edge
    out.WriteBits(m_hasNewStyles ? 1 : 0, 1);
    out.WriteBits(m_lineStyle ? 1 : 0, 1);
    out.WriteBits(m_fillStyle1 ? 1 : 0, 1);
    out.WriteBits(m_fillStyle0 ? 1 : 0, 1);
    out.WriteBits(m_moveTo ? 1 : 0, 1);
    if (m_moveTo) {
        int bits = std::max(SignedBits(m_moveTo->first), SignedBits(m_moveTo->second));
        out.WriteBits(static_cast<uint32_t>(bits), 5);
        out.WriteSignedBits(m_moveTo->first, bits);
        out.WriteSignedBits(m_moveTo->second, bits);
    }
    if (m_fillStyle0)
        out.WriteBits(*m_fillStyle0, m_fillBits);
    if (m_fillStyle1)
        out.WriteBits(*m_fillStyle1, m_fillBits);
    if (m_lineStyle)
        out.WriteBits(*m_lineStyle, m_lineBits);
    if (m_hasNewStyles) {
        WriteFillStyles(out, m_newFills);
        WriteLineStyles(out, m_newLines);
        std::pair<int, int> widths = *NewBitWidths();
        out.WriteBits(static_cast<uint32_t>(widths.first), 4);
        out.WriteBits(static_cast<uint32_t>(widths.second), 4);
    }
}

SwfStraightEdgeRecord::SwfStraightEdgeRecord(int32_t dx, int32_t dy) : m_dx(dx), m_dy(dy) {}

void SwfStraightEdgeRecord::Write(SwfBuffer& out) const
{
    int bits = EdgeBits({m_dx, m_dy});
    out.WriteBits(1, 1); // TypeFlag: edge
    out.WriteBits(1, 1); // StraightFlag
    out.WriteBits(static_cast<uint32_t>(bits - MIN_EDGE_BITS), 4);
    bool general = m_dx != 0 && m_dy != 0;
    out.WriteBits(general ? 1 : 0, 1);
    if (general) {
        out.WriteSignedBits(m_dx, bits);
        out.WriteSignedBits(m_dy, bits);
        return;
    }
    bool vertical = m_dx == 0;
    out.WriteBits(vertical ? 1 : 0, 1);
    out.WriteSignedBits(vertical ? m_dy : m_dx, bits);
}

SwfCurvedEdgeRecord::SwfCurvedEdgeRecord(int32_t controlDx, int32_t controlDy, int32_t anchorDx, int32_t anchorDy)
    : m_controlDx(controlDx), m_controlDy(controlDy), m_anchorDx(anchorDx), m_anchorDy(anchorDy)
{
}

void SwfCurvedEdgeRecord::Write(SwfBuffer& out) const
{
    int bits = EdgeBits({m_controlDx, m_controlDy, m_anchorDx, m_anchorDy});
    out.WriteBits(1, 1); // TypeFlag: edge
    out.WriteBits(0, 1); // curved
    out.WriteBits(static_cast<uint32_t>(bits - MIN_EDGE_BITS), 4);
    out.WriteSignedBits(m_controlDx, bits);
    out.WriteSignedBits(m_controlDy, bits);
    out.WriteSignedBits(m_anchorDx, bits);
    out.WriteSignedBits(m_anchorDy, bits);
}

void SwfEndShapeRecord::Write(SwfBuffer& out) const
{
    out.WriteBits(0, 6);
    out.Align();
}
