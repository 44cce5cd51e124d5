#include "skin/EditEx.h"

#include "skin/FolderNameFilter.h"

#include "framework/system/TextCodec.h"
#include "framework/window/Clipboard.h"

#include <optional>
#include <string>

LRESULT CEditEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CHAR:
        if (m_nameFilter && !CFolderNameFilter::CheckCharacter(static_cast<char32_t>(wParam))) {
            return 0;
        }
        if (!FitsCharacter(static_cast<char32_t>(wParam))) {
            return 0;
        }
        break;
    case WM_PASTE:
        if (m_nameFilter && !CFolderNameFilter::CheckPaste(m_hWnd)) {
            return 0;
        }
        if (m_maxBytes != 0 && (GetStyle() & ES_READONLY) == 0) {
            PasteWithinLimit();
            return 0;
        }
        break;
    default:
        break;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

std::size_t CEditEx::RoomForInput() const
{
    std::string kept = GetWindowText();
    int start = 0;
    int end = 0;
    GetSel(start, end);
    if (end > start) {
        // The edit counts its selection in UTF-16 units.
        const std::size_t from = CTextCodec::Utf8OffsetOfUtf16(kept, static_cast<std::size_t>(start));
        const std::size_t to = CTextCodec::Utf8OffsetOfUtf16(kept, static_cast<std::size_t>(end));
        kept.erase(from, to - from);
    }
    const std::size_t used = CTextCodec::AnsiByteLength(kept);
    return used >= m_maxBytes ? 0 : m_maxBytes - used;
}

bool CEditEx::FitsCharacter(char32_t character) const
{
    // Control characters are commands (Backspace, Ctrl+V, ...), no text.
    if (m_maxBytes == 0 || character < 0x20 || character == 0x7F) {
        return true;
    }
    return CTextCodec::AnsiByteLength(CTextCodec::CharacterToUtf8(character)) <= RoomForInput();
}

void CEditEx::PasteWithinLimit()
{
    if (!::OpenClipboard(m_hWnd)) {
        return;
    }
    const std::optional<std::string> clipboard = ::GetClipboardText();
    ::CloseClipboard();
    if (!clipboard) {
        return;
    }
    // A single-line edit takes the text up to its first line break; other
    // control characters are dropped, so none of them acts as a command.
    // (In UTF-8 no byte below 0x80 is part of a longer character.)
    std::string line;
    for (const char c : *clipboard) {
        if (c == '\r' || c == '\n') {
            break;
        }
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
            line.push_back(c);
        }
    }
    ReplaceSel(CTextCodec::Utf8WithinAnsiBytes(line, RoomForInput()));
}
