#pragma once

#include "trimmer/widgets/CommonButton.h"
#include "trimmer/widgets/MarkupStatic.h"

#include "framework/window/Dialog.h"

#include <memory>
#include <string>

namespace trimmer {

// The clip editor's modal message box: a borderless 400 x 200 box with a dark
// caption strip (which drags it), an icon, the wrapped message and one or two
// buttons. Its face is the suite's shared message-box markup. With a message-box
// answerer installed (unattended runs) it shows no window and returns the
// answer.
class CMessageBoxDlg : public CDialogEx
{
public:
    static constexpr UINT IDD = 135;
    static constexpr int LAYOUT_OK = 0;
    static constexpr int LAYOUT_YES_NO = 1;
    static constexpr int LAYOUT_NONE = 2;
    static constexpr int ICON_DONE = 0;
    static constexpr int ICON_ALERT = 1;
    static constexpr UINT WM_BOX_OK = 0x1001;
    static constexpr UINT WM_BOX_CANCEL = 0x1002;
    static constexpr int BOX_WIDTH = 400;
    static constexpr int BOX_HEIGHT = 200;
    // Below this size the box keeps the size it has.
    static constexpr int MIN_WIDTH = 401;
    static constexpr int MIN_HEIGHT = 200;
    static constexpr int CAPTION_STRIP_HEIGHT = 40;
    static constexpr int BUTTON_WIDTH = 93;
    static constexpr int BUTTON_HEIGHT = 31;
    static constexpr int BUTTON_TOP_FROM_BOTTOM = 43;

    // The caption is plain text; the text is markup content (callers escape
    // the names they put into it). Empty button texts give the defaults
    // (确定 alone; 是 and 否 as a pair).
    CMessageBoxDlg(std::string caption, std::string text, int layout, int icon, std::string okText,
                   std::string cancelText, CWnd* parent);
    ~CMessageBoxDlg() override;

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;

    // The picture of an icon value in images/; empty for none.
    static std::string PictureName(int icon);

    // The program folder the pictures come from (the running program's by default).
    void SetExeFolder(const std::string& folder) { m_exeFolder = folder; }

    CCommonButton* GetOKButton() const { return m_pOKButton.get(); }
    CCommonButton* GetCancelButton() const { return m_pCancelButton.get(); }
    CMarkupStatic* GetContent() const { return m_pContent.get(); }

    int m_nWidth = 0;
    int m_nHeight = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static void RegisterTemplate();
    void BuildLayout();
    std::unique_ptr<CCommonButton> CreateButton(int left, const std::string& caption, UINT message);
    LRESULT OnNcHitTest(LPARAM lParam);

    std::string m_caption;
    std::string m_text;
    int m_layout;
    int m_icon;
    std::string m_okText;
    std::string m_cancelText;
    std::string m_exeFolder;
    std::unique_ptr<CMarkupStatic> m_pContent;
    std::unique_ptr<CCommonButton> m_pOKButton;
    std::unique_ptr<CCommonButton> m_pCancelButton;
};

} // namespace trimmer
