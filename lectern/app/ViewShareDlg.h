#pragma once

#include "lectern/core/CourseInfo.h"
#include "skin/CommonButton.h"
#include "skin/MarkupStatic.h"
#include "skin/WNDCloseButton.h"

#include "framework/window/Dialog.h"

#include <memory>
#include <string>

// "分享课程": presents a published course. Its publish address shows as a
// link that opens in the browser, its QR code (<course>/navigate/qrcode.bmp,
// written first when it is missing) in the bubble over the WeChat button, and
// the Weibo and QQ buttons open those services' share pages with a prepared
// message. Enter and Esc do nothing; 确认 and the close cross close it. It is
// dragged by its 40-pixel caption strip.
class CViewShareDlg : public CDialogEx
{
public:
    static constexpr UINT IDD = 138;
    static constexpr const char* CAPTION = "分享课程";
    static constexpr int WIDTH = 480;
    static constexpr int HEIGHT = 318;
    static constexpr UINT WM_QQ_BTN = WM_USER + 1;
    static constexpr UINT WM_SINA_BTN = WM_USER + 2;
    static constexpr UINT WM_WECHAT_BTN = WM_USER + 3;
    // The clickable area of the address text.
    static constexpr RECT LINK_RECT{120, 135, 440, 159};
    static constexpr RECT WECHAT_RECT{293, 181, 328, 211};
    static constexpr RECT OK_RECT{WIDTH - 105, HEIGHT - 45, WIDTH - 15, HEIGHT - 15};

    // owner: the window that is disabled while the dialog runs (the main
    // window), or none.
    explicit CViewShareDlg(CWnd* owner = nullptr);
    ~CViewShareDlg() override;

    // The course to present; set before DoModal. Not owned.
    CourseInfo* m_pCourse = nullptr;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // Where the dialog stands on a screen of the given size.
    static CPoint Placement(CSize screen, int captionHeight);
    // <course>/navigate/qrcode.bmp.
    static std::string QrCodePath(const CourseInfo& course);
    // The largest QR picture the WeChat bubble shows, so that the bubble
    // stays inside the dialog and off 确认.
    static CSize QrPictureLimit();

    LRESULT OnQQBtnClicked();
    LRESULT OnSinaBtnClicked();

    CCommonButton* GetWeiboButton() const { return m_pWeiboButton.get(); }
    CCommonButton* GetQQButton() const { return m_pQQButton.get(); }
    CCommonButton* GetWeChatButton() const { return m_pWeChatButton.get(); }
    CCommonButton* GetOKButton() const { return m_pOKButton.get(); }
    CWNDCloseButton& GetCloseButton() { return m_btnClose; }
    CMarkupStatic* GetContent() const { return m_pContent.get(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static void RegisterTemplate();
    std::string BuildFaceMarkup() const;
    std::unique_ptr<CCommonButton> CreateShareButton(const CRect& rect, const std::string& image, UINT message);
    void AttachBubble(CCommonButton* button, bool isImage, const std::string& content);
    void PrepareQrCode();
    void CreateOKButton();
    void OpenAddress(const std::string& address, const char* what);
    bool OnLink(LPARAM lParam) const;

    int m_nWidth = WIDTH;
    int m_nHeight = HEIGHT;
    std::unique_ptr<CCommonButton> m_pWeiboButton;
    std::unique_ptr<CCommonButton> m_pQQButton;
    std::unique_ptr<CCommonButton> m_pWeChatButton;
    std::unique_ptr<CCommonButton> m_pOKButton;
    CRect m_rcLink{LINK_RECT};
    std::unique_ptr<CMarkupStatic> m_pContent;
    CWNDCloseButton m_btnClose;
};
