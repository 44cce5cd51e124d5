#include "lectern/controls/EditEx.h"

#include "lectern/controls/FolderNameFilter.h"

#include "framework/system/TextCodec.h"
#include "framework/window/Clipboard.h"

#include <QString>

#include <optional>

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
    const QString text = QString::fromStdString(GetWindowText());
    int start = 0;
    int end = 0;
    GetSel(start, end);
    QString kept = text;
    if (end > start) {
        kept.remove(start, end - start);
    }
    const std::size_t used = CTextCodec::AnsiByteLength(kept.toStdString());
    return used >= m_maxBytes ? 0 : m_maxBytes - used;
}

bool CEditEx::FitsCharacter(char32_t character) const
{
    // Control characters are commands (Backspace, Ctrl+V, ...), no text.
    if (m_maxBytes == 0 || character < 0x20 || character == 0x7F) {
        return true;
    }
    const std::string utf8 = QString::fromUcs4(&character, 1).toStdString();
    return CTextCodec::AnsiByteLength(utf8) <= RoomForInput();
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
    QString line;
    for (const QChar c : QString::fromStdString(*clipboard)) {
        if (c == u'\r' || c == u'\n') {
            break;
        }
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F) {
            line.append(c);
        }
    }
    const std::string cut = CTextCodec::AnsiToUtf8(CTextCodec::Utf8ToAnsiLimited(line.toStdString(), RoomForInput()));
    ReplaceSel(cut);
}
