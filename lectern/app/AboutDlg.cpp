#include "lectern/app/AboutDlg.h"

#include "lectern/core/LecternGlobals.h"
#include "skin/CaptionStripDrag.h"
#include "skin/MessageBoxDlg.h"

#include "publishing/EndpointSettings.h"
#include "publishing/ProgramVersion.h"

#include "framework/window/BorderlessTemplate.h"
#include "framework/window/Clipboard.h"
#include "markup/Markup.h"

#include <glog/logging.h>

namespace {

constexpr UINT CONTROL_ID = 0xFFFF;
constexpr int CAPTION_STRIP_HEIGHT = 40;

std::string TextLine(const std::string& text)
{
    return "<TextBlock VerticalAlignment='Center' HorizontalAlignment='Left' Width='246' Margin='140,5,0,0' "
           "TextWrapping='Wrap' Foreground='#646464' FontSize='14' FontFamily='Microsoft YaHei'>" +
           markup::MarkupEscape(text) + "</TextBlock>";
}

} // namespace

CAboutDlg::CAboutDlg(CWnd* parent) : CDialogEx(IDD, parent)
{
    RegisterTemplate();
    const CEndpointSettings settings = CEndpointSettings::Load();
    m_makerName = settings.MakerName();
    m_contact = settings.FeedbackContact();
}

CAboutDlg::~CAboutDlg()
{
    DestroyWindow();
}

void CAboutDlg::RegisterTemplate()
{
    CBorderlessTemplate{.sizePx = {WIDTH, HEIGHT}, .caption = CAPTION}.RegisterOnce(IDD);
}

CPoint CAboutDlg::Placement(CSize screen, int captionHeight)
{
    int y = (screen.cy - captionHeight - HEIGHT) / 2;
    if (y <= 0)
        y = 0;
    else if (y > 7)
        y -= 7;
    return CPoint((screen.cx - WIDTH) / 2, y);
}

BOOL CAboutDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    const CPoint place =
        Placement(CSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)), GetSystemMetrics(SM_CYCAPTION));
    MoveWindow(place.x, place.y, WIDTH, HEIGHT, TRUE);

    CRect client;
    GetClientRect(&client);
    m_pFace = std::make_unique<CMarkupStatic>();
    if (m_pFace->Create("", WS_CHILD | WS_VISIBLE, client, this, CONTROL_ID))
        m_pFace->SetMarkupText(BuildFaceMarkup());
    if (m_btnClose.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(445, 10, 445 + 28, 10 + 20), this, CONTROL_ID)) {
        m_btnClose.UpdateMarkup();
        m_btnClose.ShowWindow(SW_SHOW);
    }
    CreateButtons();
    return TRUE;
}

std::string CAboutDlg::BuildFaceMarkup() const
{
    return "<Border BorderThickness='1' BorderBrush='#293036' Width='480' Height='289'>"
           "<Grid VerticalAlignment='Center' HorizontalAlignment='Center' Width='480'><Grid.RowDefinitions>"
           "<RowDefinition Height='40'/><RowDefinition Height='90'/><RowDefinition Height='159'/>"
           "</Grid.RowDefinitions>"
           "<StackPanel Grid.Row='0' Orientation='Horizontal' Background='#384045'><TextBlock Background='#384045' "
           "Width='480' VerticalAlignment='Center' TextAlignment='Center' Foreground='#FFFFFF' FontSize='12' "
           "FontFamily='Microsoft YaHei'>" +
           markup::MarkupEscape(CAPTION) +
           "</TextBlock></StackPanel>"
           "<StackPanel Grid.Row='1' Orientation='Horizontal' Background='#ffffff'><Image Source='file://" +
           markup::MarkupEscape(g_ExeDir) +
           "/images/about_logo.jpg' Width='266' Height='47' Margin='80,40,0,0'/></StackPanel>"
           "<StackPanel Grid.Row='2' Background='#ffffff'>" +
           TextLine("版本 V" + g_AppVersion) + TextLine(m_makerName) + TextLine("用户反馈QQ群：") +
           "</StackPanel></Grid></Border>";
}

void CAboutDlg::CreateButtons()
{
    m_pContactButton = std::make_unique<CCommonButton>();
    if (m_pContactButton->Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(247, 184, 317, 209), this, CONTROL_ID)) {
        m_pContactButton->SetText(m_contact);
        m_pContactButton->SetTextStyle(RGB(0x64, 0x64, 0x64), 14, "Microsoft YaHei");
        m_pContactButton->m_notifyMessage = WM_COPY_GROUP_NUMBER;
        m_pContactButton->UpdateMarkup();
        m_pContactButton->ShowWindow(SW_SHOW);
    }
    m_pOKButton = std::make_unique<CCommonButton>();
    if (m_pOKButton->Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(374, 246, 467, 277), this, CONTROL_ID)) {
        m_pOKButton->SetText("确定");
        m_pOKButton->SetImages("win_sav_btn2.png", "win_sav_btn1.png", "win_sav_btn2.png");
        m_pOKButton->m_notifyMessage = WM_CLOSE;
        m_pOKButton->UpdateMarkup();
        m_pOKButton->ShowWindow(SW_SHOW);
    }
}

LRESULT CAboutDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COPY_GROUP_NUMBER:
        return OnCopyGroupNumber();
    case WM_NCHITTEST:
        if (const auto hit = CCaptionStripDrag::HitTest(*this, lParam, WIDTH, CAPTION_STRIP_HEIGHT))
            return *hit;
        break;
    default:
        break;
    }
    return CDialogEx::WindowProc(message, wParam, lParam);
}

LRESULT CAboutDlg::OnCopyGroupNumber()
{
    if (!OpenClipboard(GetSafeHwnd())) {
        LOG(WARNING) << "The clipboard cannot be opened.";
        CMessageBoxDlg box("出错", "无法打开剪贴板", CMessageBoxDlg::LAYOUT_OK, 1, "", "", this);
        box.DoModal();
        return 0;
    }
    EmptyClipboard();
    SetClipboardText(m_contact);
    CloseClipboard();
    CMessageBoxDlg box("铭学", "QQ群复制成功", CMessageBoxDlg::LAYOUT_OK, 0, "", "", this);
    box.DoModal();
    return 0;
}
