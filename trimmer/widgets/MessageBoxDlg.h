#pragma once

#include "trimmer/widgets/CommonButton.h"
#include "trimmer/widgets/MarkupStatic.h"

#include "skin/MessageBoxFrame.h"

#include <memory>
#include <string>

namespace trimmer {

// The clip editor's modal message box: the shared box at 400 x 200, with the
// editor's pictures and buttons. With a message-box answerer installed
// (unattended runs) it shows no window and returns the answer.
class CMessageBoxDlg : public CMessageBoxFrame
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

    // Caption, text, layout, icon and button texts as the shared box takes
    // them (layout 2 shows no button).
    CMessageBoxDlg(std::string caption, std::string text, int layout, int icon, std::string okText,
                   std::string cancelText, CWnd* parent);
    ~CMessageBoxDlg() override;

    BOOL OnInitDialog() override;

    // The program folder the pictures come from (the running program's by default).
    void SetExeFolder(const std::string& folder) { m_exeFolder = folder; }

    CCommonButton* GetOKButton() const { return m_pOKButton.get(); }
    CCommonButton* GetCancelButton() const { return m_pCancelButton.get(); }
    CMarkupStatic* GetContent() const { return m_pContent.get(); }

protected:
    void CreateButton(const CRect& place, const std::string& caption, bool ok) override;

private:
    std::string m_exeFolder;
    std::unique_ptr<CMarkupStatic> m_pContent;
    std::unique_ptr<CCommonButton> m_pOKButton;
    std::unique_ptr<CCommonButton> m_pCancelButton;
};

} // namespace trimmer
