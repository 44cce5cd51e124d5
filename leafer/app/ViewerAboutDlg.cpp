#include "leafer/app/ViewerAboutDlg.h"

#include "leafer/app/ViewerIcon.h"

#include "framework/system/VersionNote.h"
#include "publishing/EndpointSettings.h"

#include <algorithm>

namespace {

constexpr COLORREF CAPTION_COLOUR = RGB(0x38, 0x40, 0x46);
constexpr COLORREF FRAME_COLOUR = RGB(0x29, 0x30, 0x36);
constexpr const char* SITE_LINK_TEXT = "访问岚桥官方网站";
constexpr const char* CLOUD_LINK_TEXT = "岚桥课件云平台";
constexpr const char* FEEDBACK_PREFIX = "意见反馈：";
constexpr int ICON_LEFT_PX = 18;
constexpr int ICON_TOP_PX = 44;

} // namespace

CViewerAboutDlg::CViewerAboutDlg(const std::string& runningExe, const CEndpointSettings& settings, CWnd* parent)
    : CAboutBox(IDD, parent, Look{CAPTION, CAPTION_COLOUR, FRAME_COLOUR, CAPTION_HEIGHT_PX}), m_runningExe(runningExe),
      m_feedbackContact(settings.FeedbackContact()), m_makerName(settings.MakerName()),
      m_siteLink(settings.CloudSite()), m_cloudLink(settings.CloudSite())
{
    RegisterTemplate();
}

CViewerAboutDlg::~CViewerAboutDlg()
{
    DestroyWindow();
}

void CViewerAboutDlg::RegisterTemplate()
{
    CAboutBox::RegisterTemplate(IDD, SIZE{236, 118}, CAPTION,
                                {
                                    Label(IDC_VERSION, PRODUCT_NAME, {44, 26, 228, 36}),
                                    Label(IDC_FEEDBACK, "", {44, 40, 228, 50}),
                                    Label(IDC_SITE_LINK, SITE_LINK_TEXT, {44, 54, 228, 64}, SS_NOTIFY),
                                    Label(IDC_CLOUD_LINK, CLOUD_LINK_TEXT, {44, 66, 228, 76}, SS_NOTIFY),
                                    Label(IDC_MAKER, "", {44, 82, 228, 92}),
                                    DefaultButton(OK_TEXT, {176, 98, 228, 112}),
                                });
}

std::string CViewerAboutDlg::VersionLine(const std::string& programPath)
{
    return std::string(PRODUCT_NAME) + " " + CVersionNote::GetFileVersionString(programPath);
}

BOOL CViewerAboutDlg::OnInitDialog()
{
    CAboutBox::OnInitDialog();
    m_icon = CViewerIcon::Draw(CViewerIcon::TRAY_SIZE_PX);
    if (CWnd* version = GetDlgItem(IDC_VERSION))
        version->SetWindowText(VersionLine(m_runningExe));
    if (CWnd* feedback = GetDlgItem(IDC_FEEDBACK))
        feedback->SetWindowText(m_feedbackContact.empty() ? std::string() : FEEDBACK_PREFIX + m_feedbackContact);
    if (CWnd* maker = GetDlgItem(IDC_MAKER))
        maker->SetWindowText(m_makerName);
    m_siteLink.SubclassDlgItem(IDC_SITE_LINK, this);
    m_cloudLink.SubclassDlgItem(IDC_CLOUD_LINK, this);
    // A link answers only over its text, not over the empty space after it.
    FitToText(m_siteLink);
    FitToText(m_cloudLink);
    CenterWindow();
    return TRUE;
}

void CViewerAboutDlg::FitToText(CWnd& control)
{
    if (control.GetSafeHwnd() == nullptr)
        return;
    CRect place;
    control.GetWindowRect(&place);
    ScreenToClient(&place);
    CClientDC dc(&control);
    dc.SelectObject(control.GetFont());
    const CSize text = dc.GetTextExtent(control.GetWindowText());
    control.MoveWindow(place.left, place.top, std::min<int>(text.cx + 2, place.Width()), place.Height());
}

void CViewerAboutDlg::PaintPicture(CDC& dc, const CRect& /*client*/)
{
    dc.DrawImage(m_icon, ICON_LEFT_PX, ICON_TOP_PX);
}
