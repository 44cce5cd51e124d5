#include "trimmer/widgets/MarkupStatic.h"

#include "trimmer/widgets/TitleTip.h"

#include "framework/system/FileOperation.h"

namespace trimmer {

namespace {

std::string WithoutTrailingSeparator(std::string folder)
{
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) {
        folder.pop_back();
    }
    return folder;
}

// The hint bubble's font: 幼圆, 15 pixels high, weight 100, character set 134.
constexpr int HINT_FONT_HEIGHT = 15;
constexpr int HINT_FONT_WEIGHT = 100;
constexpr BYTE HINT_FONT_CHARSET = 134;
const char* const HINT_FONT_FACE = "幼圆";

} // namespace

std::string PictureSource(const std::string& exeFolder, const std::string& relative)
{
    return "file://" + markup::MarkupEscape(exeFolder) + markup::MarkupEscape(relative);
}

CMarkupStatic::CMarkupStatic() : m_exeFolder(WithoutTrailingSeparator(CFileOperation().GetExeFolder())) {}

CMarkupStatic::~CMarkupStatic()
{
    markup::Release(m_element);
    m_element = nullptr;
    m_tip.reset();
    DestroyWindow();
}

void CMarkupStatic::SetExeFolder(const std::string& folder)
{
    m_exeFolder = WithoutTrailingSeparator(folder);
}

void CMarkupStatic::SetMarkupText(const std::string& text)
{
    markup::Release(m_element);
    m_element = markup::Parse(*this, text);
    if (GetSafeHwnd() != nullptr) {
        InvalidateRect(nullptr, FALSE);
    }
}

BOOL CMarkupStatic::RequestHoverAndLeave(UINT hoverMs)
{
    TRACKMOUSEEVENT track{};
    track.dwFlags = TME_HOVER | TME_LEAVE;
    track.hwndTrack = GetSafeHwnd();
    track.dwHoverTime = hoverMs;
    return ::TrackMouseEvent(&track);
}

void CMarkupStatic::TrackIfNeeded()
{
    if (m_tracking == 0) {
        m_tracking = RequestHoverAndLeave(HINT_HOVER_MS);
    }
}

void CMarkupStatic::ShowHint()
{
    if (m_hintText.empty() || GetSafeHwnd() == nullptr) {
        return;
    }
    if (!m_tip) {
        m_tip = std::make_unique<CTitleTip>(m_exeFolder);
        m_tip->Create(this);
    }
    CRect client;
    GetClientRect(&client);
    LOGFONT font{};
    font.lfHeight = HINT_FONT_HEIGHT;
    font.lfWeight = HINT_FONT_WEIGHT;
    font.lfCharSet = HINT_FONT_CHARSET;
    font.lfFaceName = HINT_FONT_FACE;
    m_tip->Show(client, m_hintText, &font);
}

void CMarkupStatic::HideAndShow()
{
    if (GetSafeHwnd() == nullptr) {
        return;
    }
    ShowWindow(SW_HIDE);
    ShowWindow(SW_SHOW);
}

void CMarkupStatic::OnStaticMouseHover()
{
    m_tracking = 1;
    ShowHint();
}

void CMarkupStatic::OnStaticMouseLeave()
{
    m_tracking = 0;
    // The bubble stays while the cursor is inside its hover rectangle, which
    // reaches one pixel beyond the control.
    if (m_tip) {
        m_tip->HideIfCursorOutside();
    }
}

LRESULT CMarkupStatic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_MOUSEMOVE:
        TrackIfNeeded();
        return Default();
    case WM_MOUSEHOVER:
        OnStaticMouseHover();
        return 0;
    case WM_MOUSELEAVE:
        OnStaticMouseLeave();
        return 0;
    case WM_DESTROY:
        // The bubble is a window of its own: it goes with the control's.
        m_tip.reset();
        return CStatic::WindowProc(message, wParam, lParam);
    default:
        return CStatic::WindowProc(message, wParam, lParam);
    }
}

void CMarkupStatic::OnPaint()
{
    CPaintDC dc(this);
    if (m_element == nullptr) {
        return;
    }
    CRect client;
    GetClientRect(&client);
    markup::Measure(m_element, client.Width(), client.Height());
    markup::Arrange(m_element, client);
    markup::Render(m_element, dc);
}

} // namespace trimmer
