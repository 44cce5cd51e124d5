#include "framework/window/Clipboard.h"

#include "framework/window/GuiApplication.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// Who has the clipboard open. GUI thread only.
struct SClipboardState
{
    bool open = false;
    HWND owner = nullptr;
};

SClipboardState& State()
{
    static SClipboardState state;
    return state;
}

QClipboard* DesktopClipboard()
{
    return CGuiApplication::IsRunning() ? QGuiApplication::clipboard() : nullptr;
}

} // namespace

BOOL OpenClipboard(HWND owner)
{
    SClipboardState& state = State();
    if (DesktopClipboard() == nullptr) {
        return FALSE;
    }
    if (state.open && state.owner != owner) {
        return FALSE;
    }
    state.open = true;
    state.owner = owner;
    return TRUE;
}

BOOL EmptyClipboard()
{
    QClipboard* clipboard = DesktopClipboard();
    if (!State().open || clipboard == nullptr) {
        return FALSE;
    }
    clipboard->clear(QClipboard::Clipboard);
    return TRUE;
}

BOOL SetClipboardText(const std::string& utf8)
{
    QClipboard* clipboard = DesktopClipboard();
    if (!State().open || clipboard == nullptr) {
        return FALSE;
    }
    clipboard->setText(QString::fromStdString(utf8), QClipboard::Clipboard);
    return TRUE;
}

std::optional<std::string> GetClipboardText()
{
    QClipboard* clipboard = DesktopClipboard();
    if (!State().open || clipboard == nullptr) {
        return std::nullopt;
    }
    const QMimeData* data = clipboard->mimeData(QClipboard::Clipboard);
    if (data == nullptr || !data->hasText()) {
        return std::nullopt;
    }
    return data->text().toStdString();
}

BOOL CloseClipboard()
{
    SClipboardState& state = State();
    if (!state.open) {
        return FALSE;
    }
    state = SClipboardState{};
    return TRUE;
}
