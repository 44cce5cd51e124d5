#pragma once

#include "framework/gfx/Font.h"
#include "framework/window/Dialog.h"
#include "framework/window/DialogTemplate.h"

#include <string>
#include <vector>

// The About box of the suite's components: a frameless dialog with a caption
// strip of its own (dragged by it, so it looks the same with and without a
// window manager) holding the title in white, the labels and the default
// button of its template, a picture the user paints and a one-pixel frame.
// A user registers its template with Template (from its constructor, so the
// dialog can be created by id), fills its labels in OnInitDialog and paints
// its picture in PaintPicture.
class CAboutBox : public CDialog
{
public:
    struct Look
    {
        const char* caption;
        COLORREF captionColour;
        COLORREF frameColour;
        int captionHeightPx;
    };

    CAboutBox(UINT templateId, CWnd* parent, Look look);

    BOOL OnInitDialog() override;

    // A static text of the template; style adds to WS_CHILD | WS_VISIBLE.
    static DialogControlTemplate Label(UINT id, const std::string& text, RECT rectDlu, DWORD style = 0);
    // The default button (IDOK) of the template.
    static DialogControlTemplate DefaultButton(const std::string& text, RECT rectDlu);
    // Registers the template once under id: a popup with a system menu and a
    // modal frame, the caption as its title, 9-point "微软雅黑", the controls.
    static void RegisterTemplate(UINT id, SIZE sizeDlu, const std::string& caption,
                                 std::vector<DialogControlTemplate> controls, DWORD exStyle = 0);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Paints what lies between the caption strip and the frame.
    virtual void PaintPicture(CDC& dc, const CRect& client) = 0;

private:
    void Paint();

    Look m_look;
    CFont m_captionFont;
};
