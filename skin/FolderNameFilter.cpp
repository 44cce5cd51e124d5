#include "skin/FolderNameFilter.h"

#include "framework/window/Clipboard.h"
#include "framework/window/MessageBox.h"

#include <optional>

bool CFolderNameFilter::IsRefused(char32_t character)
{
    switch (character) {
    case U'\\':
    case U'/':
    case U':':
    case U'*':
    case U'?':
    case U'"':
    case U'<':
    case U'>':
    case U'|':
        return true;
    default:
        return false;
    }
}

bool CFolderNameFilter::IsAcceptable(const std::string& utf8)
{
    // In UTF-8 every byte below 0x80 is a character of its own, so the nine
    // characters and the C0 controls are found byte by byte; a C1 control
    // (U+0080 to U+009F) is 0xC2 followed by 0x80 to 0x9F.
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x20 || byte == 0x7F || IsRefused(byte)) {
            return false;
        }
        if (byte == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
            return false;
        }
    }
    return true;
}

bool CFolderNameFilter::CheckCharacter(char32_t character)
{
    if (!IsRefused(character)) {
        return true;
    }
    ShowWarning();
    return false;
}

bool CFolderNameFilter::CheckPaste(HWND edit)
{
    if (!::OpenClipboard(edit)) {
        return true;
    }
    const std::optional<std::string> text = ::GetClipboardText();
    ::CloseClipboard();
    if (!text || IsAcceptable(*text)) {
        return true;
    }
    ShowWarning();
    return false;
}

void CFolderNameFilter::ShowWarning()
{
    AfxMessageBox(WARNING, MB_ICONWARNING);
}
