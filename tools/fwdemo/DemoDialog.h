#pragma once

#include "framework/window/Button.h"
#include "framework/window/ComboBox.h"
#include "framework/window/Dialog.h"
#include "framework/window/Edit.h"
#include "framework/window/ListBox.h"
#include "framework/window/Menu.h"

// The demo's main window: a borderless dialog dragged by its caption strip.
class CDemoDialog : public CDialog
{
public:
    static constexpr UINT TEMPLATE_ID = 100;
    static constexpr int CAPTION_HEIGHT = 32;
    static constexpr COLORREF CAPTION_COLOUR = RGB(56, 64, 70);
    static constexpr COLORREF ROW_COLOURS[2] = {RGB(230, 242, 255), RGB(255, 244, 214)};

    CDemoDialog() : CDialog(TEMPLATE_ID, nullptr) {}
    static void RegisterTemplate();

    BOOL OnInitDialog() override;
    // Opens the popup menu under the menu button; returns the chosen command.
    UINT ShowMenu();
    CComboBox& Combo() { return m_combo; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();
    void DrawRow(DRAWITEMSTRUCT* item);
    void DrawMenuItem(DRAWITEMSTRUCT* item);

    CButton m_menuButton;
    CEdit m_edit;
    CListBox m_list;
    CComboBox m_combo;
    CMenu m_menu;
    CMenu m_moreMenu;
    CFont m_captionFont;
    CFont m_textFont;
};
