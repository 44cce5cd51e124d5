#pragma once

#include "skin/MarkupStatic.h"

#include "framework/window/Edit.h"

#include <string>

// The page-jump box of the paged list box: a digits-only edit sitting in a
// markup label "跳转到第 [ ] 页" drawn beside it as a sibling window. Enter
// posts WM_PAGE_JUMP with the zero-based page to the parent and hides the
// box; losing the focus hides it too, and the label shows and hides with it.
class CPageToEdit : public CEdit
{
public:
    static constexpr UINT LABEL_ID = 0xFFFF;
    static constexpr int LABEL_WIDTH_PX = 80;
    static constexpr int EDIT_LEFT_PX = 48;
    static constexpr int EDIT_WIDTH_PX = 20;

    CPageToEdit();
    ~CPageToEdit() override;

    // Creates the label in the rectangle and the edit over its white cell,
    // both children of the parent; true only when both exist.
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Shows the one-based number of the zero-based page.
    void SetPage(int page);
    int GetPage() const { return m_page; }
    // Moves the label to the rectangle's corner (80 wide, its height) and the edit into the label's cell.
    void MoveTo(const RECT& rect);
    CMarkupStatic& Label() { return m_label; }

    BOOL PreTranslateMessage(MSG* msg) override;

    static std::string LabelMarkup();
    // The number a text starts with (blanks and a sign allowed), as the C
    // library reads it but clamped to the int range; 0 when there is none.
    static int ParseNumber(const std::string& text);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void JumpToTypedPage();
    void PasteDigits();

    int m_page = 0;
    CMarkupStatic m_label;
};
