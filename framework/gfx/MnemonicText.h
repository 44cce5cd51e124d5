#pragma once

#include "framework/gfx/DC.h"

#include <string>

// An item text with "&" mnemonics, shown as the desktop shows menu items:
// "&x" marks x, which is drawn underlined and is the key that chooses the
// item; "&&" is one plain ampersand; a lone "&" at the end is dropped. The
// ampersands themselves are never drawn. CDC::DrawText leaves "&" alone, so
// every text without mnemonics draws as it is written.
class CMnemonicText
{
public:
    explicit CMnemonicText(const std::string& text);

    // The text as it is shown, without the prefixes.
    const std::string& Shown() const { return m_shown; }
    // The marked character's key: an ASCII letter (upper case) or digit; 0
    // when nothing is marked or the marked character is neither.
    char Key() const { return m_key; }

    // The shown text's single-line extent in the DC's current font.
    CSize Extent(const CDC& dc) const;
    // Draws the shown text on one line, vertically centred in rect from its
    // left edge, in the DC's text colour, and underlines the marked character.
    void Draw(CDC& dc, const CRect& rect) const;

private:
    std::string m_shown;
    std::size_t m_markAt = std::string::npos; // byte offset in m_shown
    std::size_t m_markLength = 0;             // bytes of the marked UTF-8 character
    char m_key = 0;
};
