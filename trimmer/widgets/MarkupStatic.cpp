#include "trimmer/widgets/MarkupStatic.h"

#include "trimmer/widgets/TitleTip.h"

namespace trimmer {

namespace {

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

CMarkupStatic::CMarkupStatic() = default;

CMarkupStatic::~CMarkupStatic()
{
    m_tip.reset();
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
        m_tip = std::make_unique<CTitleTip>(GetExeFolder());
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
        return CMarkupCanvas::WindowProc(message, wParam, lParam);
    default:
        return CMarkupCanvas::WindowProc(message, wParam, lParam);
    }
}

} // namespace trimmer
