#include "framework/gfx/MnemonicText.h"

#include <algorithm>

namespace {

// Bytes of the UTF-8 character that starts with lead.
std::size_t CharacterLength(unsigned char lead)
{
    if (lead >= 0xF0) {
        return 4;
    }
    if (lead >= 0xE0) {
        return 3;
    }
    if (lead >= 0xC0) {
        return 2;
    }
    return 1;
}

char KeyOf(char c)
{
    if (c >= 'a' && c <= 'z') {
        return static_cast<char>(c - 'a' + 'A');
    }
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        return c;
    }
    return 0;
}

} // namespace

CMnemonicText::CMnemonicText(const std::string& text)
{
    m_shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            m_shown += text[i];
            continue;
        }
        if (i + 1 == text.size()) {
            break;
        }
        if (text[i + 1] == '&') {
            m_shown += '&';
            ++i;
            continue;
        }
        // The first mark counts; later single ampersands are only dropped.
        if (m_markAt == std::string::npos) {
            m_markAt = m_shown.size();
            m_markLength = std::min(CharacterLength(static_cast<unsigned char>(text[i + 1])), text.size() - i - 1);
            m_key = KeyOf(text[i + 1]);
        }
    }
}

CSize CMnemonicText::Extent(const CDC& dc) const
{
    return dc.GetTextExtent(m_shown);
}

void CMnemonicText::Draw(CDC& dc, const CRect& rect) const
{
    CRect box = rect;
    dc.DrawText(m_shown, &box, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (m_markAt == std::string::npos || m_markLength == 0) {
        return;
    }
    TEXTMETRIC metrics;
    dc.GetTextMetrics(&metrics);
    const int left = rect.left + dc.GetTextExtent(m_shown.substr(0, m_markAt)).cx;
    const int right = rect.left + dc.GetTextExtent(m_shown.substr(0, m_markAt + m_markLength)).cx;
    const int baseline = rect.top + (rect.Height() - metrics.tmHeight) / 2 + metrics.tmAscent;
    // FillSolidRect takes its colour as the background colour: keep the DC's.
    const COLORREF background = dc.GetBkColor();
    dc.FillSolidRect(left, baseline + 1, right - left, 1, dc.GetTextColor());
    dc.SetBkColor(background);
}
