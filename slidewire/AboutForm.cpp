#include "slidewire/AboutForm.h"

#include "framework/com/ComRuntime.h"
#include "framework/system/Path.h"
#include "publishing/EndpointSettings.h"
#include "slidewire/AddInVersion.h"

#include <cstdlib>

namespace {

constexpr COLORREF CAPTION_COLOUR = RGB(46, 84, 140);
constexpr COLORREF EMBLEM_COLOUR = RGB(62, 154, 232);
constexpr COLORREF LINE_COLOUR = RGB(160, 160, 160);
constexpr COLORREF FRAME_COLOUR = RGB(100, 100, 100);
constexpr const char* MAKER_LINE = "岚桥 Tavro  2009-2016";
constexpr const char* LEGAL_NOTICE =
    "警告：本计算机程序受著作权法和国际条约保护。未经授权擅自复制或传播本程序的全部或部分，"
    "可能受到严厉的民事及刑事制裁，并将在法律许可的范围内受到最大可能的起诉。";

} // namespace

CAboutForm::Contacts CAboutForm::LoadContacts()
{
    const std::string library = CComRuntime::ModulePathOf(reinterpret_cast<const void*>(&CAboutForm::LoadContacts));
    const CEndpointSettings settings =
        CEndpointSettings::LoadFrom(CPath::Parent(library), [](const char* name) { return std::getenv(name); });
    return Contacts{settings.SupportSite(), settings.SupportEmail(), settings.SupportPhone()};
}

CAboutForm::CAboutForm(Contacts contacts)
    : CAboutBox(TEMPLATE_ID, nullptr, Look{CAPTION, CAPTION_COLOUR, FRAME_COLOUR, CAPTION_HEIGHT}),
      m_contacts(std::move(contacts))
{
}

void CAboutForm::RegisterTemplate()
{
    CAboutBox::RegisterTemplate(TEMPLATE_ID, SIZE{264, 150}, CAPTION,
                                {
                                    Label(IDC_TITLE, CAddInVersion::TITLE, {60, 22, 256, 34}),
                                    Label(IDC_VERSION, CAddInVersion::VersionLine(), {60, 36, 256, 46}, SS_NOTIFY),
                                    Label(IDC_SITE, "", {60, 52, 256, 62}),
                                    Label(IDC_EMAIL, "", {60, 63, 256, 73}),
                                    Label(IDC_PHONE, "", {60, 74, 256, 84}),
                                    Label(IDC_MAKER, MAKER_LINE, {60, 88, 256, 98}),
                                    Label(IDC_NOTICE, LEGAL_NOTICE, {8, 106, 196, 144}),
                                    DefaultButton(OK_TEXT, {204, 128, 256, 144}),
                                },
                                WS_EX_TOOLWINDOW);
}

bool CAboutForm::Load()
{
    if (m_hWnd != nullptr)
        return true;
    RegisterTemplate();
    return Create(TEMPLATE_ID, nullptr) != FALSE;
}

void CAboutForm::Unload()
{
    m_controlHeld = false;
    if (m_hWnd != nullptr)
        DestroyWindow();
}

BOOL CAboutForm::OnInitDialog()
{
    CAboutBox::OnInitDialog();
    m_emblemFont.CreatePixelFont(CDialogTemplate::DluToPixelsY(40) * 2 / 3, "Microsoft YaHei");
    const std::pair<UINT, const std::string*> contacts[] = {
        {IDC_SITE, &m_contacts.Site}, {IDC_EMAIL, &m_contacts.Email}, {IDC_PHONE, &m_contacts.Phone}};
    for (const auto& [id, text] : contacts) {
        if (CWnd* label = GetDlgItem(id))
            label->SetWindowText(*text);
    }
    CenterWindow();
    return TRUE;
}

BOOL CAboutForm::PreTranslateMessage(MSG* msg)
{
    // The form previews the keys of its controls: Ctrl held or let go.
    if (msg != nullptr && msg->wParam == VK_CONTROL) {
        if (msg->message == WM_KEYDOWN)
            m_controlHeld = true;
        else if (msg->message == WM_KEYUP)
            m_controlHeld = false;
    }
    return CAboutBox::PreTranslateMessage(msg);
}

LRESULT CAboutForm::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_VERSION && HIWORD(wParam) == STN_DBLCLK) {
            if (m_controlHeld)
                Unload();
            return 0;
        }
        break;
    default:
        break;
    }
    return CAboutBox::WindowProc(message, wParam, lParam);
}

void CAboutForm::PaintPicture(CDC& dc, const CRect& client)
{
    // The picture: the product's emblem.
    const CRect emblem(CDialogTemplate::DluToPixelsX(8), CDialogTemplate::DluToPixelsY(24),
                       CDialogTemplate::DluToPixelsX(48), CDialogTemplate::DluToPixelsY(64));
    dc.FillSolidRect(emblem, EMBLEM_COLOUR);
    dc.SelectObject(&m_emblemFont);
    dc.DrawText("岚", emblem, DT_SINGLELINE | DT_VCENTER | DT_CENTER);

    const int lineY = CDialogTemplate::DluToPixelsY(102);
    dc.FillSolidRect(
        CRect(CDialogTemplate::DluToPixelsX(8), lineY, client.Width() - CDialogTemplate::DluToPixelsX(8), lineY + 1),
        LINE_COLOUR);
}
