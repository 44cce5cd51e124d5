#pragma once

#include "framework/window/Wnd.h"

class QLineEdit;
class CEditBridge;

// A single-line edit. Text input, the caret and input methods come from a
// Qt line edit inside the window, but every key reaches the window's
// procedure first: WM_KEYDOWN, then one WM_CHAR per character (committed
// input-method text included), so a subclass can filter characters by not
// calling Default(). Text enters only by WM_CHAR and WM_PASTE (Ctrl+V and
// Shift+Insert send WM_PASTE; the line edit has no context menu of its own
// and takes no drops), so a subclass that refuses them keeps its text. The
// defaults of WM_PASTE, WM_COPY and WM_CUT use the clipboard (Clipboard.h); a
// password edit (ES_PASSWORD) shows bullets and never copies or cuts.
// Colours come from WM_CTLCOLOREDIT (reflected to the control first).
class CEdit : public CWnd
{
public:
    CEdit();
    ~CEdit() override;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        return CreateEx(0, "", style, rect, parent, id);
    }

    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void GetSel(int& start, int& end) const;
    BOOL SetReadOnly(BOOL readOnly = TRUE);
    void LimitText(int maxChars);
    void Paste() { SendMessage(WM_PASTE); }
    void ReplaceSel(const std::string& text);

    // Reflected WM_CTLCOLOREDIT: return a brush to paint the background with, or null.
    virtual const CBrush* CtlColor(CDC* dc, UINT controlType);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT ClassWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend class CEditBridge;
    void InsertCharacter(char32_t character);
    // Shift+Insert pastes, Ctrl+Insert copies, Shift+Delete cuts.
    bool HandleClipboardKey(UINT virtualKey);
    void PasteClipboard();
    // Puts the selection on the clipboard; false when nothing was put there.
    bool CopySelection();
    void ForwardMouse(UINT message, LPARAM lParam, WPARAM keys);
    void ForwardKey(UINT virtualKey);
    void ApplyColours();
    void LayoutLineEdit();

    QLineEdit* m_lineEdit = nullptr; // owned by the window's widget
    std::unique_ptr<CEditBridge> m_bridge;
};
