#include "lectern/app/CourseSettingDlg.h"

#include "lectern/core/LecternGlobals.h"
#include "skin/CaptionStripDrag.h"
#include "skin/MessageBoxDlg.h"

#include "framework/system/Path.h"
#include "framework/window/BorderlessTemplate.h"
#include "markup/Markup.h"

#include <glog/logging.h>

namespace {

constexpr UINT FACE_ID = 0xFFFF;
constexpr int CAPTION_STRIP_HEIGHT = 40;
constexpr int EDIT_LEFT = 144;
constexpr int EDIT_WIDTH = 240;
constexpr int EDIT_HEIGHT = 15;
constexpr int BOX_LEFT = 140;
constexpr int BOX_WIDTH = 250;
constexpr int BOX_HEIGHT = 24;
// The rows of the edits: the first at 85, each next 40 lower; the input-box
// pictures 5 above them.
constexpr int ROW_TOP = 85;
constexpr int ROW_STEP = 40;
constexpr int BOX_ABOVE_EDIT = 5;
constexpr COLORREF EDIT_TEXT_COLOUR = 0x686868;

} // namespace

CCourseSettingDlg::CCourseSettingDlg(CWnd* parent) : CDialogEx(IDD, parent), m_editBrush(CBrush::Hollow())
{
    RegisterTemplate();
    m_inputBox.LoadFromFile(CPath::Join(g_ExeDir, "images", "win_input_box.png"));
}

CCourseSettingDlg::~CCourseSettingDlg()
{
    DestroyWindow();
}

void CCourseSettingDlg::RegisterTemplate()
{
    CBorderlessTemplate{.sizePx = {WIDTH, SINGLE_HEIGHT}, .caption = CAPTION}.RegisterOnce(IDD);
}

CPoint CCourseSettingDlg::Placement(CSize screen, int height, int captionHeight)
{
    int y = (screen.cy - height - captionHeight) / 2;
    if (y <= 0) {
        y = 0;
    } else if (y > 7) {
        y -= 7;
    }
    return CPoint((screen.cx - WIDTH) / 2, y);
}

BOOL CCourseSettingDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    m_nWindowHeight = g_Style == 1 ? MULTI_HEIGHT : SINGLE_HEIGHT;
    const CPoint place = Placement(CSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)), m_nWindowHeight,
                                   GetSystemMetrics(SM_CYCAPTION));
    MoveWindow(place.x, place.y, WIDTH, m_nWindowHeight, TRUE);

    CRect client;
    GetClientRect(&client);
    m_pFace = std::make_unique<CMarkupStatic>();
    if (m_pFace->Create("", WS_CHILD | WS_VISIBLE, client, this, FACE_ID)) {
        m_pFace->SetMarkupText(BuildFaceMarkup());
    }
    CreateEdits();
    if (m_btnClose.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(445, 10, 445 + 28, 10 + 20), this, FACE_ID)) {
        m_btnClose.UpdateMarkup();
        m_btnClose.ShowWindow(SW_SHOW);
    }
    CreateButtons();
    m_editTitle.SetFocus();
    // The focus is set here.
    return FALSE;
}

std::string CCourseSettingDlg::BuildFaceMarkup() const
{
    const int h = m_nWindowHeight;
    const std::string label = "<TextBlock Width='125' TextWrapping='Wrap' HorizontalAlignment='Right' "
                              "TextAlignment='Right' Foreground='#646464' FontSize='12' Margin='";
    std::string labels = label + "0,4,0,0'>标题</TextBlock>";
    if (g_Style == 1) {
        labels += label + "0,23,0,0'>章节名</TextBlock>";
    }
    labels += label + "0,23,0,0'>主讲人</TextBlock>";
    return "<Border BorderThickness='1' BorderBrush='#293036' Width='480' Height='" + std::to_string(h) +
           "'><Grid VerticalAlignment='Center' HorizontalAlignment='Center' Width='480'><Grid.RowDefinitions>"
           "<RowDefinition Height='40'/><RowDefinition Height='" +
           std::to_string(h - 90) +
           "'/><RowDefinition Height='50'/></Grid.RowDefinitions>"
           "<StackPanel Grid.Row='0' Background='#384046' Orientation='Horizontal'><TextBlock "
           "VerticalAlignment='Center' "
           "HorizontalAlignment='Center' TextAlignment='Center' Width='480' Foreground='#FFFFFF' FontSize='12' "
           "FontFamily='Microsoft YaHei'>" +
           markup::MarkupEscape(CAPTION) +
           "</TextBlock></StackPanel>"
           "<StackPanel Grid.Row='1' Orientation='Vertical' Width='125' Margin='-375,40,0,0'>" +
           labels +
           "</StackPanel>"
           "<StackPanel Grid.Row='2' Background='#ffffff'/></Grid></Border>";
}

void CCourseSettingDlg::CreateEdits()
{
    const bool multi = g_Style == 1;
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
    auto row = [](int index) {
        const int top = ROW_TOP + index * ROW_STEP;
        return CRect(EDIT_LEFT, top, EDIT_LEFT + EDIT_WIDTH, top + EDIT_HEIGHT);
    };
    m_editTitle.Create(style, row(0), this, IDC_TITLE);
    m_editChapter.Create(multi ? style : (style & ~WS_VISIBLE), row(1), this, IDC_CHAPTER);
    m_editLecturer.Create(style, row(multi ? 2 : 1), this, IDC_LECTURER);
    for (CEditEx* edit : {&m_editTitle, &m_editChapter, &m_editLecturer}) {
        edit->LimitBytes(CCourseFolderPlanner::MAX_NAME_BYTES);
    }
    m_editTitle.m_nameFilter = TRUE;
    m_editTitle.SetWindowText(multi ? g_MultiCourseName : g_SingCourseName);
    m_editChapter.SetWindowText(multi ? g_MultiChapterName : g_SingChapterName);
    m_editLecturer.SetWindowText(g_TeacherName);
}

void CCourseSettingDlg::CreateButtons()
{
    m_pStartButton = CreateButton(271, "开始", "win_sav_btn2.png", "win_sav_btn1.png", WM_START_BTN, false);
    m_pCancelButton = CreateButton(372, "取消", "win_canel_btn1.png", "win_canel_btn1.png", WM_CLOSE, true);
}

std::unique_ptr<CCommonButton> CCourseSettingDlg::CreateButton(int left, const std::string& text,
                                                               const std::string& image, const std::string& hoverImage,
                                                               UINT message, bool styled)
{
    auto button = std::make_unique<CCommonButton>();
    const int top = m_nWindowHeight - 45;
    if (!button->Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(left, top, left + 93, top + 31), this, FACE_ID)) {
        return nullptr;
    }
    button->SetText(text);
    if (styled) {
        button->SetTextStyle(RGB(0x64, 0x64, 0x64), 12, "Microsoft YaHei");
    }
    button->SetImages(image, hoverImage, image);
    button->m_notifyMessage = message;
    button->m_notifyWParam = 0;
    button->m_notifyLParam = 0;
    button->UpdateMarkup();
    button->ShowWindow(SW_SHOW);
    return button;
}

LRESULT CCourseSettingDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_START_BTN:
        OnStartBtnClick();
        return 0;
    case WM_NCHITTEST:
        if (const auto hit = CCaptionStripDrag::HitTest(*this, lParam, WIDTH, CAPTION_STRIP_HEIGHT)) {
            return *hit;
        }
        break;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_CTLCOLOREDIT:
        return OnCtlColorEdit(wParam);
    default:
        break;
    }
    return CDialogEx::WindowProc(message, wParam, lParam);
}

void CCourseSettingDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(client, RGB(255, 255, 255));
    const int boxes = g_Style == 1 ? 3 : 2;
    for (int i = 0; i < boxes; ++i) {
        m_inputBox.DrawPart(&dc, BOX_LEFT, ROW_TOP - BOX_ABOVE_EDIT + i * ROW_STEP, BOX_WIDTH, BOX_HEIGHT, 0, 0,
                            m_inputBox.GetWidth(), m_inputBox.GetHeight());
    }
}

LRESULT CCourseSettingDlg::OnCtlColorEdit(WPARAM wParam)
{
    auto* dc = reinterpret_cast<CDC*>(wParam);
    dc->SetTextColor(EDIT_TEXT_COLOUR);
    dc->SetBkMode(TRANSPARENT);
    return reinterpret_cast<LRESULT>(&m_editBrush);
}

void CCourseSettingDlg::ShowMessage(const CourseMessage& message)
{
    CMessageBoxDlg box(message.Caption, markup::MarkupEscape(message.Text), CMessageBoxDlg::LAYOUT_OK, 1, "", "", this);
    box.DoModal();
}

void CCourseSettingDlg::OnStartBtnClick()
{
    LOG(INFO) << "CCourseSettingDlg::OnStartBtnClick";
    CourseRequest request{g_Style,
                          m_editTitle.GetWindowText(),
                          g_Style == 1 ? m_editChapter.GetWindowText() : std::string(),
                          m_editLecturer.GetWindowText(),
                          g_SavePath,
                          g_ExeDir};
    if (const auto message = CCourseFolderPlanner::Validate(request)) {
        ShowMessage(*message);
        return;
    }
    CoursePlan plan;
    if (const auto message = CCourseFolderPlanner().Prepare(request, plan)) {
        ShowMessage(*message);
        return;
    }
    CCourseFolderPlanner::ApplyToSettings(g_Style, plan);
    EndDialog(IDOK);
}

BOOL CCourseSettingDlg::IsContainCourse(const std::string& courseDir)
{
    LOG(INFO) << "CCourseSettingDlg::IsContainCourse";
    return CCourseFolderPlanner::IsContainCourse(courseDir) ? TRUE : FALSE;
}

BOOL CCourseSettingDlg::CheckChapterName(const std::string& courseDir, const std::string& chapter)
{
    LOG(INFO) << "CCourseSettingDlg::CheckChapterName";
    return CCourseFolderPlanner::CheckChapterName(courseDir, chapter) ? TRUE : FALSE;
}

void CCourseSettingDlg::NextChapterNumber(const std::string& courseDir, std::string& number)
{
    number = CCourseFolderPlanner::NextChapterNumber(courseDir);
}
