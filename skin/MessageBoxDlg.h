#pragma once

#include "skin/CommonButton.h"
#include "skin/MarkupStatic.h"
#include "skin/WNDCloseButton.h"

#include "framework/window/Dialog.h"

#include <memory>
#include <string>

// The recorder's own message box: borderless, always on top, dragged by its
// dark caption strip, with a picture, the wrapped message and one or two
// buttons. Every question, warning and notice of the recorder goes through
// it. A caller makes it on its stack, may set m_nWidth and m_nHeight (at
// least 395 x 215, or the box keeps its template's 396 x 208), runs DoModal
// and compares the result with IDOK.
class CMessageBoxDlg : public CDialogEx
{
public:
    static constexpr UINT IDD = 136;
    // Layouts.
    static constexpr int LAYOUT_OK = 0;
    static constexpr int LAYOUT_OK_CANCEL = 1;
    // The click messages of the two buttons.
    static constexpr UINT WM_MSGBOX_OK = WM_USER + 1;
    static constexpr UINT WM_MSGBOX_CANCEL = WM_USER + 2;
    // Below this size the box keeps its template's size.
    static constexpr int MIN_WIDTH = 395;
    static constexpr int MIN_HEIGHT = 215;

    // The caption is plain text; the text is markup content (<LineBreak/>,
    // <Run Foreground='...'>), so callers escape the names they put into it.
    // Layout: 0 one OK button, 1 OK and Cancel, any other value none. Icon: 0
    // the done picture, 1 to 3 the alert picture, any other value none. Empty
    // button texts give the defaults (确定; 是 and 否).
    CMessageBoxDlg(std::string caption, std::string text, int layout, int icon, std::string okText,
                   std::string cancelText, CWnd* parent);
    ~CMessageBoxDlg() override;

    // Asks the installed message-box answerer first (unattended runs); runs
    // the box modally when there is none. IDOK or IDCANCEL.
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;

    // The picture a given icon value shows; empty for none.
    static std::string PictureName(int icon);

    CCommonButton* GetOKButton() const { return m_pOKButton.get(); }
    CCommonButton* GetCancelButton() const { return m_pCancelButton.get(); }
    CMarkupStatic* GetContent() const { return m_pContent.get(); }
    CWNDCloseButton& GetCloseButton() { return m_btnClose; }

    // Set by the caller before DoModal, or 0; overwritten with the size used.
    int m_nWidth = 0;
    int m_nHeight = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static void RegisterTemplate();
    void BuildLayout();
    void PlaceBox(CRect& client);
    void CreateButtons();
    std::unique_ptr<CCommonButton> CreateButton(int left, const std::string& caption, const std::string& image,
                                                const std::string& hoverImage, UINT message, COLORREF textColour,
                                                bool styled);
    LRESULT OnNcHitTest(LPARAM lParam);

    std::string m_strCaption;
    std::string m_strText;
    int m_nButtonLayout;
    int m_nIconType;
    std::string m_strOKText;
    std::string m_strCancelText;
    CWNDCloseButton m_btnClose;
    std::unique_ptr<CCommonButton> m_pOKButton;
    std::unique_ptr<CCommonButton> m_pCancelButton;
    std::unique_ptr<CMarkupStatic> m_pContent;
};
