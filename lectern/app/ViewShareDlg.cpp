#include "lectern/app/ViewShareDlg.h"

#include "lectern/core/LecternGlobals.h"
#include "lectern/core/QrBitmap.h"
#include "publishing/EndpointSettings.h"
#include "publishing/SharePages.h"
#include "skin/CaptionStripDrag.h"
#include "skin/SwallowEnterEscape.h"
#include "skin/TitleTip.h"

#include "framework/system/DesktopOpener.h"
#include "framework/system/Path.h"
#include "framework/window/BorderlessTemplate.h"
#include "markup/Markup.h"

#include <glog/logging.h>

#include <sys/stat.h>

namespace {

constexpr UINT CONTROL_ID = 0xFFFF;
constexpr int CAPTION_STRIP_WIDTH = 478;
constexpr int CAPTION_STRIP_HEIGHT = 40;
// The bubbles: placement, nine-grid margins of the background and the
// pointer piece's rectangle in it.
constexpr int BUBBLE_PLACEMENT = 2;
constexpr RECT BUBBLE_MARGINS{8, 15, 8, 8};
constexpr RECT BUBBLE_POINTER{54, 0, 72, 8};

bool FileExists(const std::string& path)
{
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) == 0;
}

std::string ImagePath(const std::string& name)
{
    return CPath::Join(g_ExeDir, "images", name);
}

} // namespace

CViewShareDlg::CViewShareDlg(CWnd* owner) : CDialogEx(IDD, owner)
{
    RegisterTemplate();
}

CViewShareDlg::~CViewShareDlg()
{
    DestroyWindow();
}

void CViewShareDlg::RegisterTemplate()
{
    CBorderlessTemplate{.sizeDlu = {341, 192}, .caption = CAPTION}.RegisterOnce(IDD);
}

CPoint CViewShareDlg::Placement(CSize screen, int captionHeight)
{
    int y = (screen.cy - HEIGHT - captionHeight) / 2;
    if (y <= 0)
        y = 0;
    else if (y > 7)
        y -= 7;
    return CPoint((screen.cx - WIDTH) / 2, y);
}

std::string CViewShareDlg::QrCodePath(const CourseInfo& course)
{
    return course.Path + "/navigate/qrcode.bmp";
}

BOOL CViewShareDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    m_nWidth = WIDTH;
    m_nHeight = HEIGHT;
    const CPoint place =
        Placement(CSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)), GetSystemMetrics(SM_CYCAPTION));
    MoveWindow(place.x, place.y, WIDTH, HEIGHT, TRUE);

    m_pContent = std::make_unique<CMarkupStatic>();
    if (m_pContent->Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, m_nWidth, m_nHeight), this, CONTROL_ID))
        m_pContent->SetMarkupText(BuildFaceMarkup());

    m_pWeiboButton = CreateShareButton(CRect(147, 181, 183, 210), "share_logo_sina.png", WM_SINA_BTN);
    AttachBubble(m_pWeiboButton.get(), false, "分享到微博");
    m_pQQButton = CreateShareButton(CRect(221, 181, 251, 211), "share_logo_qq.png", WM_QQ_BTN);
    AttachBubble(m_pQQButton.get(), false, "分享到QQ");
    m_pWeChatButton = CreateShareButton(CRect(WECHAT_RECT), "share_logo_wechat.png", WM_WECHAT_BTN);
    PrepareQrCode();
    if (m_pCourse != nullptr) {
        AttachBubble(m_pWeChatButton.get(), true, QrCodePath(*m_pCourse));
        if (CTitleTip* tip = m_pWeChatButton ? m_pWeChatButton->GetTitleTip() : nullptr)
            tip->SetContentLimit(QrPictureLimit(), QR_PIXELS_PER_MODULE);
    }

    CreateOKButton();
    if (m_btnClose.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(m_nWidth - 35, 10, m_nWidth - 35 + 28, 10 + 20),
                          this, CONTROL_ID)) {
        m_btnClose.UpdateMarkup();
        m_btnClose.ShowWindow(SW_SHOW);
    }
    // No control takes the focus, so the dialog holds it itself: the bubbles
    // show only while the program has the focus.
    SetFocus();
    return FALSE;
}

std::string CViewShareDlg::BuildFaceMarkup() const
{
    const std::string address = m_pCourse != nullptr ? m_pCourse->PublishURL : std::string();
    return "<Border BorderThickness='1' BorderBrush='#293036' Width='480' Height='318'>"
           "<Grid VerticalAlignment='Center' HorizontalAlignment='Center' Width='480'><Grid.RowDefinitions>"
           "<RowDefinition Height='40'/><RowDefinition Height='95'/><RowDefinition Height='183'/>"
           "</Grid.RowDefinitions>"
           "<StackPanel Grid.Row='0' Background='#384046' Orientation='Horizontal'><TextBlock "
           "VerticalAlignment='Center' Width='480' Foreground='#FFFFFF' TextAlignment='Center' FontSize='12' "
           "FontFamily='Microsoft YaHei'>" +
           markup::MarkupEscape(CAPTION) +
           "</TextBlock></StackPanel>"
           "<StackPanel Grid.Row='1' Background='white' Width='480' Orientation='Horizontal'><Image Source='file://" +
           markup::MarkupEscape(ImagePath("msgbox_ico_done.png")) +
           "' VerticalAlignment='TOP' HorizontalAlignment='Left' Width='30' Height='30' Margin='152,40,0,0'/>"
           "<TextBlock TextWrapping='Wrap' Foreground='#646464' FontSize='16' FontFamily='Microsoft YaHei' "
           "Margin='13,42,0,0'>恭喜！课程发布成功。</TextBlock></StackPanel>"
           "<StackPanel Grid.Row='2' Background='white' Width='480' Orientation='Horizontal'><TextBlock "
           "TextWrapping='Wrap' Width='480' TextAlignment='Center' Foreground='#646464' FontSize='16' "
           "FontFamily='Microsoft YaHei'>访问地址：<Run Foreground='#51ACBE'>" +
           markup::MarkupEscape(address) + "</Run></TextBlock></StackPanel></Grid></Border>";
}

std::unique_ptr<CCommonButton> CViewShareDlg::CreateShareButton(const CRect& rect, const std::string& image,
                                                                UINT message)
{
    auto button = std::make_unique<CCommonButton>();
    if (!button->Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, rect, this, CONTROL_ID))
        return nullptr;
    button->MoveWindow(rect);
    button->SetImages(image, image, image);
    button->m_notifyMessage = message;
    button->m_notifyWParam = 0;
    button->m_notifyLParam = 0;
    return button;
}

CSize CViewShareDlg::QrPictureLimit()
{
    // The bubble hangs from the WeChat button, centred under it, and holds
    // the picture inside its margins: it must end above the dialog's bottom
    // edge and left of 确认, with a gap to both.
    constexpr int GAP = 4;
    const int height = HEIGHT - WECHAT_RECT.bottom - BUBBLE_MARGINS.top - BUBBLE_MARGINS.bottom - GAP;
    const int centre = (WECHAT_RECT.left + WECHAT_RECT.right) / 2;
    const int halfWidth = OK_RECT.left - GAP - centre;
    const int width = 2 * halfWidth - BUBBLE_MARGINS.left - BUBBLE_MARGINS.right;
    return CSize(width, height);
}

void CViewShareDlg::AttachBubble(CCommonButton* button, bool isImage, const std::string& content)
{
    if (button == nullptr)
        return;
    button->SetTitleTip(isImage, content, BUBBLE_PLACEMENT, ImagePath("tooltip_bk.png"), BUBBLE_MARGINS,
                        BUBBLE_POINTER);
    button->UpdateMarkup();
    button->ShowWindow(SW_SHOW);
}

void CViewShareDlg::PrepareQrCode()
{
    if (m_pCourse == nullptr)
        return;
    const std::string path = QrCodePath(*m_pCourse);
    if (FileExists(path))
        return;
    const int result = WriteQrBitmap(path, m_pCourse->PublishURL);
    LOG(INFO) << "Generate QR Code: " << result;
}

void CViewShareDlg::CreateOKButton()
{
    m_pOKButton = std::make_unique<CCommonButton>();
    const CRect rect(OK_RECT);
    if (!m_pOKButton->Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, rect, this, CONTROL_ID))
        return;
    m_pOKButton->SetText("确认");
    m_pOKButton->SetImages("win_sav_btn2.png", "win_sav_btn1.png", "win_sav_btn2.png");
    m_pOKButton->m_notifyMessage = WM_CLOSE;
    m_pOKButton->m_notifyWParam = 0;
    m_pOKButton->m_notifyLParam = 0;
    m_pOKButton->UpdateMarkup();
    m_pOKButton->ShowWindow(SW_SHOW);
}

BOOL CViewShareDlg::PreTranslateMessage(MSG* msg)
{
    if (SwallowEnterEscape(msg))
        return TRUE;
    return CDialogEx::PreTranslateMessage(msg);
}

void CViewShareDlg::OpenAddress(const std::string& address, const char* what)
{
    if (address.empty()) {
        LOG(INFO) << "No address for the " << what << "; nothing opens.";
        return;
    }
    if (!CDesktopOpener::Open(address))
        LOG(WARNING) << "Cannot open the " << what << ".";
}

LRESULT CViewShareDlg::OnQQBtnClicked()
{
    LOG(INFO) << "CViewShareDlg::OnQQBtnClicked";
    if (m_pCourse != nullptr)
        OpenAddress(
            CSharePages::QqShareUrl(CEndpointSettings::Load().QqSharePageUrl(), m_pCourse->Name, m_pCourse->PublishURL),
            "QQ share page");
    return 0;
}

LRESULT CViewShareDlg::OnSinaBtnClicked()
{
    LOG(INFO) << "CViewShareDlg::OnSinaBtnClicked";
    if (m_pCourse != nullptr)
        OpenAddress(CSharePages::WeiboShareUrl(CEndpointSettings::Load().WeiboSharePageUrl(), m_pCourse->Name,
                                               m_pCourse->PublishURL),
                    "Weibo share page");
    return 0;
}

bool CViewShareDlg::OnLink(LPARAM lParam) const
{
    const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    return m_rcLink.PtInRect(point) != FALSE;
}

LRESULT CViewShareDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_QQ_BTN:
        return OnQQBtnClicked();
    case WM_SINA_BTN:
        return OnSinaBtnClicked();
    case WM_WECHAT_BTN:
        return 0;
    case WM_NCHITTEST:
        if (const auto hit = CCaptionStripDrag::HitTest(*this, lParam, CAPTION_STRIP_WIDTH, CAPTION_STRIP_HEIGHT))
            return *hit;
        break;
    case WM_LBUTTONUP:
        if (OnLink(lParam) && m_pCourse != nullptr) {
            const std::string& address = m_pCourse->PublishURL;
            if (CSharePages::IsWebAddress(address))
                OpenAddress(address, "publish address");
            else
                LOG(WARNING) << "The publish address is no web address; it is not opened.";
        }
        break;
    case WM_MOUSEMOVE:
        if (OnLink(lParam))
            SetCursor(LoadCursor(nullptr, IDC_HAND));
        break;
    default:
        break;
    }
    return CDialogEx::WindowProc(message, wParam, lParam);
}
