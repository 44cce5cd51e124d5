#pragma once

#include "skin/MarkupCanvas.h"
#include "skin/MessageBoxLayout.h"

#include "framework/window/Dialog.h"

#include <string>

// What sets one program's message box apart from the other's: its dialog
// template, the size below which it keeps its own and the messages its two
// buttons send it.
struct SMessageBoxLook
{
    UINT templateId = 0;
    CSize templateDlu;
    DWORD templateStyle = 0;
    CSize minimum;
    UINT okMessage = 0;
    UINT cancelMessage = 0;
};

// The message box both programs show: borderless, dragged by its dark caption
// strip, with a picture, the wrapped message and one or two buttons. It asks
// the installed message-box answerer first (unattended runs) and otherwise
// runs modally; IDOK or IDCANCEL. A program's box gives its look, its face
// control and its buttons. A caller may set m_nWidth and m_nHeight before
// DoModal (below the look's minimum the box keeps its template's size);
// afterwards they hold the size used.
class CMessageBoxFrame : public CDialogEx
{
public:
    using EButtonPlace = CMessageBoxLayout::EButtonPlace;

    // The caption is plain text; the text is markup content (<LineBreak/>,
    // <Run Foreground='...'>), so callers escape the names they put into it.
    // Layout: 0 one OK button, 1 OK and Cancel, any other value none. Icon: 0
    // the done picture, 1 to 3 the alert picture, any other value none. Empty
    // button texts give the defaults (确定; 是 and 否).
    CMessageBoxFrame(const SMessageBoxLook& look, std::string caption, std::string text, int layout, int icon,
                     std::string okText, std::string cancelText, CWnd* parent);

    INT_PTR DoModal() override;

    // The picture a given icon value shows; empty for none.
    static std::string PictureName(int icon);

    int m_nWidth = 0;
    int m_nHeight = 0;

protected:
    static constexpr UINT CONTROL_ID = 0xFFFF;

    // Places the box, lays the face control over its client area showing the
    // box's face with pictures from the given program folder, and makes the
    // buttons the layout asks for.
    void BuildLayout(CMarkupCanvas& face, const std::string& pictureFolder);
    // Makes one button in the given rectangle; ok: the button that answers
    // IDOK (it sends the look's okMessage), else the one that answers IDCANCEL.
    virtual void CreateButton(const CRect& place, const std::string& caption, bool ok) = 0;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    const std::string& Caption() const { return m_caption; }
    int Layout() const { return m_layout; }

private:
    LRESULT OnNcHitTest(LPARAM lParam);

    SMessageBoxLook m_look;
    std::string m_caption;
    std::string m_text;
    int m_layout;
    int m_icon;
    std::string m_okText;
    std::string m_cancelText;
};
