#include "lectern/app/LoginDlg.h"

#include "lectern/app/LecternDlg.h"
#include "publishing/EndpointSettings.h"
#include "publishing/FileCipher.h"
#include "publishing/UrlText.h"
#include "skin/CaptionStripDrag.h"
#include "skin/MessageBoxDlg.h"

#include "framework/gfx/Brush.h"
#include "framework/gfx/Pen.h"
#include "framework/system/AsciiText.h"
#include "framework/system/DesktopOpener.h"
#include "framework/system/TimeText.h"
#include "framework/window/BorderlessTemplate.h"
#include "markup/Markup.h"

#include <glog/logging.h>

namespace {

constexpr UINT CONTROL_ID = 0xFFFF;
constexpr int CAPTION_STRIP_HEIGHT = 40;
// The screen height the dialog is centred in: its own height and 10 more.
constexpr int PLACEMENT_HEIGHT = 280;
constexpr int ALERT_ICON = 2;
constexpr COLORREF LINK_COLOUR = 0xB1AC51;
constexpr COLORREF CANCEL_TEXT_COLOUR = 0x666666;
constexpr int BUTTON_FONT_SIZE = 12;
constexpr const char* BUTTON_FONT = "Microsoft YaHei";
// The combo: arrow width, list item height, selection field height.
constexpr int COMBO_ARROW_WIDTH = 25;
constexpr int COMBO_ITEM_HEIGHT = 25;
constexpr int COMBO_FIELD_HEIGHT = 21;
constexpr int INPUT_FONT_HEIGHT = 20;

std::string LabelMarkup(const std::string& text, int width, int fontSize)
{
    return "<StackPanel Width='" + std::to_string(width) +
           "' VerticalAlignment='Center'><TextBlock HorizontalAlignment='Left' Text='" + markup::MarkupEscape(text) +
           "' TextWrapping='Wrap' Foreground='#666666' FontFamily='Microsoft YaHei' FontSize='" +
           std::to_string(fontSize) + "'/></StackPanel>";
}

std::string TitleMarkup(int width)
{
    const std::string w = std::to_string(width);
    return "<Border BorderThickness='1' BorderBrush='#384045' Width='" + w +
           "' Height='40'><StackPanel Orientation='Horizontal' Background='#384045'><TextBlock "
           "VerticalAlignment='Center' Width='" +
           w + "' Foreground='#FFFFFF' TextAlignment='Center' FontSize='12' FontFamily='Microsoft YaHei'>" +
           markup::MarkupEscape(CLoginDlg::CAPTION) + "</TextBlock></StackPanel></Border>";
}

std::string PasswordFrameMarkup(int width, int height)
{
    return "<Border Width='" + std::to_string(width) + "' Height='" + std::to_string(height) +
           "' BorderThickness='1' Background='white' BorderBrush='#DFDFDF' CornerRadius='1'></Border>";
}

} // namespace

CLoginDlg::CLoginDlg(CLecternDlg& mainDlg) : CLoginDlg(mainDlg, CSavedLogins::ForThisMachine(mainDlg.UserFolder())) {}

CLoginDlg::CLoginDlg(CLecternDlg& mainDlg, CSavedLogins savedLogins)
    : CDialogEx(IDD, &mainDlg), m_mainDlg(mainDlg), m_savedLogins(std::move(savedLogins))
{
    RegisterTemplate();
}

CLoginDlg::~CLoginDlg()
{
    DestroyWindow();
}

void CLoginDlg::RegisterTemplate()
{
    CBorderlessTemplate{.sizeDlu = {304, 154}, .caption = CAPTION}.RegisterOnce(IDD);
}

CPoint CLoginDlg::Placement(CSize screen)
{
    return CPoint((screen.cx - WIDTH) / 2, (screen.cy - PLACEMENT_HEIGHT) / 2);
}

BOOL CLoginDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    const CPoint place = Placement(CSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
    MoveWindow(place.x, place.y, WIDTH, HEIGHT, TRUE);
    CRect client;
    GetClientRect(&client);
    m_nWidth = client.Width();
    m_nHeight = client.Height();

    CreateStatics();
    CreateInputs();
    CreateButtons();
    SetUpCombo();
    RefreshComboUsername();
    SetInputFont();
    // The focus starts in the user-name field.
    if (m_comboUser.m_edit.GetSafeHwnd() != nullptr)
        m_comboUser.m_edit.SetFocus();
    return FALSE;
}

void CLoginDlg::CreateStatics()
{
    const int w = m_nWidth;
    const auto make = [this](std::unique_ptr<CMarkupStatic>& target, const CRect& rect, const std::string& text) {
        target = std::make_unique<CMarkupStatic>();
        if (target->Create("", WS_CHILD | WS_VISIBLE, rect, this, CONTROL_ID))
            target->SetMarkupText(text);
    };
    make(m_pTitle, CRect(0, 0, w, CAPTION_STRIP_HEIGHT), TitleMarkup(w));
    if (m_btnClose.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(w - 26, 10, w - 10, 26), this, CONTROL_ID)) {
        m_btnClose.UpdateMarkup(false);
        m_btnClose.ShowWindow(SW_SHOW);
    }
    make(m_pUserLabel, CRect(85, 80, 143, 110), LabelMarkup("用户名", 58, 13));
    make(m_pPasswordLabel, CRect(85, 126, 143, 156), LabelMarkup("密   码", 58, 13));
    make(m_pPasswordFrame, CRect(143, 128, 393, 152), PasswordFrameMarkup(250, 24));
    make(m_pForgetLabel, CRect(143, 166, 203, 186), LabelMarkup("忘记密码？", 60, 12));
    make(m_pRegisterLabel, CRect(143, 196, 203, 216), LabelMarkup("没有账号？", 60, 12));
}

void CLoginDlg::CreateInputs()
{
    const DWORD comboStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWN | CBS_OWNERDRAWVARIABLE |
                             CBS_SORT | CBS_HASSTRINGS;
    if (!m_comboUser.Create(comboStyle, CRect(143, 80, 143 + 250, 80 + 150), this, IDC_USER))
        LOG(WARNING) << "The user-name combo cannot be made.";
    const DWORD editStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_PASSWORD | ES_AUTOHSCROLL;
    if (!m_editPassword.Create(editStyle, CRect(148, 130, 148 + 240, 130 + 22), this, IDC_PASSWORD))
        LOG(WARNING) << "The password edit cannot be made.";
}

void CLoginDlg::CreateButtons()
{
    const int w = m_nWidth;
    const int h = m_nHeight;
    struct Spec
    {
        CCommonButton* button;
        CRect rect;
        const char* text;
        COLORREF colour;
        const char* normal;
        const char* hover;
        UINT message;
    };
    const Spec specs[] = {
        {&m_btnForget, CRect(203, 166, 253, 186), "立即找回", LINK_COLOUR, "", "", WM_FORGET_BTN},
        {&m_btnRegister, CRect(203, 196, 253, 216), "立即注册", LINK_COLOUR, "", "", WM_REGISTER_BTN},
        {&m_btnLogin, CRect(w - 216, h - 43, w - 123, h - 12), "登录", RGB(255, 255, 255), "win_sav_btn1.png",
         "win_sav_btn2.png", WM_LOGIN_BTN},
        {&m_btnCancel, CRect(w - 113, h - 43, w - 20, h - 12), "取消", CANCEL_TEXT_COLOUR, "win_canel_btn1.png",
         "win_canel_btn1.png", WM_CANCEL_BTN},
    };
    for (const Spec& spec : specs) {
        if (!spec.button->Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, spec.rect, this, CONTROL_ID))
            continue;
        spec.button->SetText(spec.text);
        spec.button->SetTextStyle(spec.colour, BUTTON_FONT_SIZE, BUTTON_FONT);
        // The disabled look of 登录 is its hover picture; 取消 has one picture.
        spec.button->SetImages(spec.normal, spec.hover, spec.hover);
        spec.button->m_notifyMessage = spec.message;
        spec.button->m_notifyWParam = 0;
        spec.button->m_notifyLParam = 0;
        spec.button->UpdateMarkup();
        spec.button->ShowWindow(SW_SHOW);
    }
}

void CLoginDlg::SetUpCombo()
{
    CRect client;
    GetClientRect(&client);
    CClientDC windowDC(this);
    if (m_backDC.CreateCompatibleDC(&windowDC) && m_backBitmap.CreateBitmap(client.Width(), client.Height())) {
        m_backDC.SelectObject(&m_backBitmap);
        m_backDC.FillSolidRect(client, BACK_COPY_COLOUR);
        m_bBackCopy = true;
        m_comboUser.m_parentBackgroundDC = &m_backDC;
        m_comboUser.m_parentBackgroundFlag = 1;
    } else {
        LOG(WARNING) << "No background copy for the user-name combo.";
    }
    if (m_comboUser.GetSafeHwnd() == nullptr)
        return;
    m_comboUser.SetStandardPictures("ComboBox");
    m_comboUser.SetArrowWidth(COMBO_ARROW_WIDTH);
    m_comboUser.SetListItemHeight(COMBO_ITEM_HEIGHT);
    m_comboUser.SetItemHeight(-1, COMBO_FIELD_HEIGHT);
    if (m_comboUser.m_edit.GetSafeHwnd() != nullptr) {
        m_comboUser.m_edit.SetBackColour(RGB(255, 255, 255));
        m_comboUser.m_edit.Invalidate();
    }
}

void CLoginDlg::SetInputFont()
{
    if (!m_inputFont.CreatePixelFont(INPUT_FONT_HEIGHT, "微软雅黑"))
        return;
    if (m_comboUser.m_edit.GetSafeHwnd() != nullptr)
        m_comboUser.m_edit.SetFont(&m_inputFont, TRUE);
    if (m_editPassword.GetSafeHwnd() != nullptr)
        m_editPassword.SetFont(&m_inputFont, TRUE);
}

void CLoginDlg::RefreshComboUsername()
{
    LOG(INFO) << "CLoginDlg::RefreshComboUsername";
    if (m_comboUser.GetSafeHwnd() == nullptr)
        return;
    for (const std::string& name : m_savedLogins.SavedUserNames())
        m_comboUser.AddString(name);
}

LRESULT CLoginDlg::OnOKBtnClick()
{
    LOG(INFO) << "CLoginDlg::OnOKBtnClick";
    m_strUserName = std::string(CAsciiText::Trim(m_comboUser.GetWindowText()));
    m_strPassword = m_editPassword.GetWindowText();
    if (m_strUserName.empty() || m_strPassword.empty()) {
        ShowError("用户名或密码不能为空");
        return -1;
    }
    // The service takes the digest of the password's GB18030 bytes; the
    // typed password is not kept past this point.
    const std::string digest = HashHex(Utf8ToAnsi(m_strPassword));
    ForgetPassword();
    if (m_mainDlg.DoLogin(m_strUserName, digest) == 0) {
        ShowError("登录失败");
        return -1;
    }
    m_savedLogins.Save(m_strUserName, digest, CurrentTimeString());
    m_mainDlg.m_strUserName = m_strUserName;
    EndDialog(IDOK);
    return 0;
}

void CLoginDlg::ForgetPassword()
{
    m_strPassword.assign(m_strPassword.size(), '\0');
    m_strPassword.clear();
    if (m_editPassword.GetSafeHwnd() != nullptr)
        m_editPassword.SetWindowText("");
}

void CLoginDlg::ShowError(const std::string& text)
{
    CMessageBoxDlg box("错误", text, CMessageBoxDlg::LAYOUT_OK, ALERT_ICON, "", "", this);
    box.DoModal();
}

void CLoginDlg::OpenPage(const std::string& address, const char* what)
{
    if (address.empty()) {
        LOG(INFO) << "No address for the " << what << " page is set; nothing opens.";
        return;
    }
    if (!CDesktopOpener::Open(address))
        LOG(WARNING) << "Cannot open the " << what << " page.";
}

void CLoginDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CPen pen(PS_SOLID, 1, FRAME_COLOUR);
    CBrush white(RGB(255, 255, 255));
    const CPen* oldPen = dc.SelectObject(&pen);
    const CBrush* oldBrush = dc.SelectObject(&white);
    dc.Rectangle(client);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
    if (m_bBackCopy)
        m_backDC.FillSolidRect(client, BACK_COPY_COLOUR);
}

LRESULT CLoginDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LOGIN_BTN:
        return OnOKBtnClick();
    case WM_CANCEL_BTN:
        EndDialog(IDCANCEL);
        return 0;
    case WM_FORGET_BTN:
        OpenPage(CEndpointSettings::Load().ForgotPasswordUrl(), "forgot-password");
        return 0;
    case WM_REGISTER_BTN:
        OpenPage(CEndpointSettings::Load().RegisterUrl(), "registration");
        return 0;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_NCHITTEST:
        if (const auto hit = CCaptionStripDrag::HitTest(*this, lParam, m_nWidth, CAPTION_STRIP_HEIGHT))
            return *hit;
        break;
    default:
        break;
    }
    return CDialogEx::WindowProc(message, wParam, lParam);
}
