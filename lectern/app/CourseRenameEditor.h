#pragma once

#include "skin/CommonButton.h"
#include "skin/EditRename.h"
#include "skin/MarkupStatic.h"

#include "framework/gfx/Font.h"

#include <cstddef>
#include <string>

class CWnd;

// The in-place rename editor of a course row, the same in both course lists:
// an edit laid over the row's name (35, 10, 245 x 20 from the row's top, a
// 20-pixel 微软雅黑) and, for a list that commits only with buttons, a 48-pixel
// strip under the 40-pixel title row with 确定 and 取消, which post their
// messages to the list. The controls are children of the list and hidden
// until a rename begins; the list decides what a commit does.
class CCourseRenameEditor
{
public:
    // What the editor is made with.
    struct SSetup
    {
        UINT editId = 0;
        // The most characters the edit takes; 0 leaves it unlimited.
        std::size_t maxChars = 0;
        // With both messages set the editor has the strip with its buttons.
        UINT okMessage = 0;
        UINT cancelMessage = 0;
    };

    // Makes the hidden controls as children of list.
    void Create(CWnd& list, const SSetup& setup);
    // Shows the editor over the row whose top is rowTop (list client
    // coordinates) with name in the edit, which takes the focus.
    void ShowOver(CWnd& list, int rowTop, const std::string& name);
    // Hides every control that was made; the edit keeps its text.
    void Hide();
    // Empties the edit, when it was made.
    void Clear();
    std::string Text() const { return m_edit.GetWindowText(); }
    // True when msg is meant for the list or for the edit.
    bool IsFor(const MSG& msg, const CWnd& list) const;

    CEditRename& Edit() { return m_edit; }
    CCommonButton& OkButton() { return m_okButton; }
    CCommonButton& CancelButton() { return m_cancelButton; }
    CMarkupStatic& Backdrop() { return m_backdrop; }

private:
    bool HasStrip() const { return m_backdrop.GetSafeHwnd() != nullptr; }
    void CreateStrip(CWnd& list, const SSetup& setup);
    void CreateButton(CWnd& list, CCommonButton& button, const RECT& rect, const char* caption, UINT message);

    CEditRename m_edit;
    CFont m_editFont;
    CMarkupStatic m_backdrop;
    CCommonButton m_okButton;
    CCommonButton m_cancelButton;
};
