#include "lectern/app/MediaSettingDlg.h"

#include "lectern/core/LecternGlobals.h"
#include "lectern/core/LecternMessages.h"
#include "skin/CaptionStripDrag.h"

#include "framework/system/Path.h"
#include "framework/window/BorderlessTemplate.h"
#include "framework/window/FolderChooser.h"
#include "markup/Markup.h"

#include <glog/logging.h>

namespace {

constexpr UINT FACE_ID = 0xFFFF;
constexpr int CAPTION_STRIP_HEIGHT = 40;
constexpr int COMBO_WIDTH = 250;
constexpr int COMBO_DROP_HEIGHT = 150;
constexpr int COMBO_FIELD_HEIGHT = 20;
constexpr int COMBO_ARROW_WIDTH = 23;
constexpr int COMBO_ITEM_HEIGHT = 22;
const CRect PATH_EDIT_RECT(142, 180, 142 + 240, 180 + 15);
const CRect INPUT_BOX_RECT(138, 175, 138 + 250, 175 + 24);
const CRect BROWSE_RECT(398, 175, 448, 199);
constexpr COLORREF BORDER_COLOUR = 0x37312A;
constexpr COLORREF BACK_COPY_COLOUR = 0xF9F1EA;
constexpr COLORREF PATH_TEXT_COLOUR = 0x686868;

std::string FaceMarkup(int width, int height)
{
    const std::string label = "<TextBlock FontSize='12' Foreground='#666666' Margin='52,";
    const std::string rest = ",354,0' TextAlignment='right' FontFamily='Microsoft YaHei'>";
    return "<Border BorderThickness='1' BorderBrush='#293036' Width='" + std::to_string(width) + "' Height='" +
           std::to_string(height) + "'>    <StackPanel Orientation='Vertical'>        " + label + "86" + rest +
           "摄像头</TextBlock>        " + label + "30" + rest + "麦克风</TextBlock>        " + label + "30" + rest +
           "保存文件位置</TextBlock>    </StackPanel></Border>";
}

std::string TitleMarkup(int width)
{
    const std::string w = std::to_string(width);
    return "<Border BorderBrush='#384045' Width='" + w +
           "' Height='40'>\t<StackPanel Background='#384045' Orientation='Horizontal'  >\t\t<TextBlock "
           "VerticalAlignment='Center' Width='" +
           w + "' Foreground='#FFFFFF' TextAlignment='Center'\tFontSize='12'  FontFamily='Microsoft YaHei'>" +
           markup::MarkupEscape(CMediaSettingDlg::CAPTION) + "</TextBlock>\t</StackPanel></Border>";
}

} // namespace

CMediaSettingDlg::CMediaSettingDlg(CWnd* parent, CaptureDeviceLister lister)
    : CDialogEx(IDD, parent), m_lister(lister ? std::move(lister) : CaptureDeviceLister(&CaptureDeviceNames::List))
{
    RegisterTemplate();
    m_inputBoxImage.LoadFromFile(CPath::Join(g_ExeDir, "images", "win_input_box.png"));
}

CMediaSettingDlg::~CMediaSettingDlg()
{
    DestroyWindow();
}

void CMediaSettingDlg::RegisterTemplate()
{
    // Sized at initialisation.
    CBorderlessTemplate{.sizePx = {WIDTH, HEIGHT}, .caption = CAPTION}.RegisterOnce(IDD);
}

CPoint CMediaSettingDlg::Placement(CSize screen)
{
    return CPoint((screen.cx - WIDTH) / 2, (screen.cy - HEIGHT) / 2);
}

std::string CMediaSettingDlg::NormaliseSavePath(const std::string& chosen, const std::string& previous)
{
    // An empty folder would become "/": courses at the root of the file system.
    if (chosen.empty())
        return previous;
    return chosen.back() == '/' ? chosen : chosen + "/";
}

BOOL CMediaSettingDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    SetTimer(TIMER_DEVICE_RETRY, RETRY_MS);
    m_retryRunning = true;
    const CPoint place = Placement(CSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
    MoveWindow(place.x, place.y, WIDTH, HEIGHT, TRUE);
    CRect client;
    GetClientRect(&client);
    CreateFace(client);

    if (m_btnClose.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY,
                          CRect(client.Width() - 26, 10, client.Width() - 10, 26), this, FACE_ID)) {
        m_btnClose.UpdateMarkup(false);
        m_btnClose.ShowWindow(SW_SHOW);
    }
    CreateCombos(client);
    m_editPath.Create(WS_CHILD | WS_VISIBLE | ES_READONLY | ES_AUTOHSCROLL, PATH_EDIT_RECT, this, IDC_PATH);
    CreateButton(m_btnBrowse, BROWSE_RECT, "修改", 0x666666, "savePath_edit_btn1.png", "savePath_edit_btn1.png",
                 WM_BROWSE_BTN);
    m_strSavePath = g_SavePath;
    m_editPath.SetWindowText(m_strSavePath);
    CreateButton(m_btnSave,
                 CRect(client.Width() - 216, client.Height() - 43, client.Width() - 123, client.Height() - 12), "保存",
                 0xFFFFFF, "win_sav_btn1.png", "win_sav_btn2.png", WM_SAVE_BTN);
    CreateButton(m_btnCancel,
                 CRect(client.Width() - 113, client.Height() - 43, client.Width() - 20, client.Height() - 12), "取消",
                 0x666666, "win_canel_btn1.png", "win_canel_btn1.png", WM_CANCEL_BTN);
    RefreshComboData();
    return TRUE;
}

void CMediaSettingDlg::CreateFace(const CRect& client)
{
    m_pBackground = std::make_unique<CMarkupStatic>();
    if (m_pBackground->Create("", WS_CHILD | WS_VISIBLE, client, this, FACE_ID))
        m_pBackground->SetMarkupText(FaceMarkup(client.Width(), client.Height()));
    m_pTitle = std::make_unique<CMarkupStatic>();
    if (m_pTitle->Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, client.Width(), CAPTION_STRIP_HEIGHT), this, FACE_ID))
        m_pTitle->SetMarkupText(TitleMarkup(client.Width()));
}

void CMediaSettingDlg::CreateCombos(const CRect& client)
{
    CClientDC windowDC(this);
    if (m_memDC.CreateCompatibleDC(&windowDC) && m_memBitmap.CreateBitmap(client.Width(), client.Height())) {
        m_memDC.SelectObject(&m_memBitmap);
        m_memDC.FillSolidRect(client, BACK_COPY_COLOUR);
    }
    const DWORD style =
        WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN | CBS_OWNERDRAWVARIABLE | CBS_SORT | CBS_HASSTRINGS;
    const int left = client.Width() - 340;
    const std::pair<CSkinComboBox*, std::pair<int, UINT>> combos[] = {{&m_cbVideo, {80, IDC_VIDEO}},
                                                                      {&m_cbAudio, {126, IDC_AUDIO}}};
    for (const auto& [combo, place] : combos) {
        const auto [top, id] = place;
        if (!combo->Create(style, CRect(left, top, left + COMBO_WIDTH, top + COMBO_DROP_HEIGHT), this, id)) {
            LOG(WARNING) << "The device chooser " << id << " cannot be made.";
            continue;
        }
        combo->SetStandardPictures("Edit");
        if (m_memBitmap.IsCreated()) {
            combo->m_parentBackgroundDC = &m_memDC;
            combo->m_parentBackgroundFlag = 1;
        }
        combo->SetItemHeight(-1, COMBO_FIELD_HEIGHT);
        combo->SetArrowWidth(COMBO_ARROW_WIDTH);
        combo->SetListItemHeight(COMBO_ITEM_HEIGHT);
        if (combo->m_edit.GetSafeHwnd() != nullptr) {
            combo->m_edit.SendMessage(EM_SETREADONLY, TRUE, 0);
            combo->m_edit.SetBackColour(RGB(255, 255, 255));
        }
    }
}

void CMediaSettingDlg::CreateButton(CCommonButton& button, const CRect& rect, const std::string& caption,
                                    COLORREF colour, const std::string& normal, const std::string& hover, UINT message)
{
    if (!button.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, rect, this, FACE_ID))
        return;
    button.SetText(caption);
    button.SetTextStyle(colour, 12, "Microsoft YaHei");
    button.SetImages(normal, hover, hover);
    button.m_notifyMessage = message;
    button.m_notifyWParam = 0;
    button.m_notifyLParam = 0;
    button.UpdateMarkup();
    button.ShowWindow(SW_SHOW);
}

void CMediaSettingDlg::RefreshComboData()
{
    LOG(INFO) << "CMediaSettingDlg::RefreshComboData";
    m_cbVideo.ResetContent();
    m_cbAudio.ResetContent();
    const CaptureDeviceNames names = m_lister();
    for (const std::string& name : names.video)
        m_cbVideo.AddString(name);
    for (const std::string& name : names.audio)
        m_cbAudio.AddString(name);
    SelectStored(m_cbVideo, m_strVideoDev);
    SelectStored(m_cbAudio, m_strAudioDev);
    if (m_cbVideo.GetCount() > 0 && m_cbAudio.GetCount() > 0) {
        KillTimer(TIMER_DEVICE_RETRY);
        m_retryRunning = false;
    }
    Invalidate();
}

void CMediaSettingDlg::SelectStored(CSkinComboBox& combo, const std::string& stored)
{
    if (stored.empty())
        combo.SetCurSel(0);
    else
        combo.SelectString(-1, stored);
}

LRESULT CMediaSettingDlg::OnSaveBtnClick()
{
    LOG(INFO) << "CMediaSettingDlg::OnSaveBtnClick";
    m_strSavePath = NormaliseSavePath(m_strSavePath, g_SavePath);
    g_SavePath = m_strSavePath;
    m_strVideoDev = m_cbVideo.GetCurSel() < 0 ? std::string() : m_cbVideo.GetWindowText();
    m_strAudioDev = m_cbAudio.GetCurSel() < 0 ? std::string() : m_cbAudio.GetWindowText();
    EndDialog(IDOK);
    return 0;
}

LRESULT CMediaSettingDlg::OnBrowseBtnClick()
{
    LOG(INFO) << "CMediaSettingDlg::OnBrowseBtnClick";
    const std::optional<std::string> folder = BrowseForFolder(this, BROWSE_TITLE, m_strSavePath);
    if (!folder || folder->empty())
        return -1;
    m_strSavePath = folder->back() == '/' ? *folder : *folder + "/";
    m_editPath.SetWindowText(m_strSavePath);
    return 0;
}

LRESULT CMediaSettingDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CANCEL_BTN:
        OnCancel();
        return 0;
    case WM_SAVE_BTN:
        return OnSaveBtnClick();
    case WM_BROWSE_BTN:
        return OnBrowseBtnClick();
    case WM_REFRESH_DEVICES:
        RefreshComboData();
        return 0;
    case WM_TIMER:
        RefreshComboData();
        break;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
        if (const CBrush* brush = OnCtlColor(reinterpret_cast<CDC*>(wParam), reinterpret_cast<HWND>(lParam)))
            return reinterpret_cast<LRESULT>(brush);
        break;
    case WM_NCHITTEST:
        if (const auto hit = CCaptionStripDrag::HitTest(*this, lParam, WIDTH, CAPTION_STRIP_HEIGHT))
            return *hit;
        break;
    default:
        break;
    }
    return CDialogEx::WindowProc(message, wParam, lParam);
}

void CMediaSettingDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(client, RGB(255, 255, 255));
    const CPen pen(PS_SOLID, 1, BORDER_COLOUR);
    const CBrush hollow = CBrush::Hollow();
    {
        CDCStateGuard guard(dc);
        dc.SelectObject(&pen);
        dc.SelectObject(&hollow);
        dc.Rectangle(client);
    }
    m_inputBoxImage.DrawPart(&dc, INPUT_BOX_RECT.left, INPUT_BOX_RECT.top, INPUT_BOX_RECT.Width(),
                             INPUT_BOX_RECT.Height(), 0, 0, m_inputBoxImage.GetWidth(), m_inputBoxImage.GetHeight());
    if (m_memBitmap.IsCreated())
        m_memDC.FillSolidRect(0, 0, m_memBitmap.Width(), m_memBitmap.Height(), BACK_COPY_COLOUR);
}

const CBrush* CMediaSettingDlg::OnCtlColor(CDC* dc, HWND control)
{
    if (control == nullptr || control != m_editPath.GetSafeHwnd() || dc == nullptr)
        return nullptr;
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(PATH_TEXT_COLOUR);
    return &m_brWhite;
}
