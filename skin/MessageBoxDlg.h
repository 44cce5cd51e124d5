#pragma once

#include "skin/CommonButton.h"
#include "skin/MarkupStatic.h"
#include "skin/MessageBoxFrame.h"
#include "skin/WNDCloseButton.h"

#include <memory>
#include <string>

// The recorder's own message box: the shared box, always on top, with a close
// cross in its caption strip. Every question, warning and notice of the
// recorder goes through it. A caller makes it on its stack, may set m_nWidth
// and m_nHeight (at least 395 x 215, or the box keeps its template's
// 396 x 208), runs DoModal and compares the result with IDOK.
class CMessageBoxDlg : public CMessageBoxFrame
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

    // Caption, text, layout, icon and button texts as the shared box takes them.
    CMessageBoxDlg(std::string caption, std::string text, int layout, int icon, std::string okText,
                   std::string cancelText, CWnd* parent);
    ~CMessageBoxDlg() override;

    BOOL OnInitDialog() override;

    CCommonButton* GetOKButton() const { return m_pOKButton.get(); }
    CCommonButton* GetCancelButton() const { return m_pCancelButton.get(); }
    CMarkupStatic* GetContent() const { return m_pContent.get(); }
    CWNDCloseButton& GetCloseButton() { return m_btnClose; }

protected:
    void CreateButton(const CRect& place, const std::string& caption, bool ok) override;

private:
    CWNDCloseButton m_btnClose;
    std::unique_ptr<CCommonButton> m_pOKButton;
    std::unique_ptr<CCommonButton> m_pCancelButton;
    std::unique_ptr<CMarkupStatic> m_pContent;
};
