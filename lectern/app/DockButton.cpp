#include "lectern/app/DockButton.h"

#include "lectern/core/LecternGlobals.h"
#include "lectern/core/LecternMessages.h"

namespace {

// Normal and hover picture of each kind, in the order of the kinds.
constexpr const char* PICTURES[6] = {
    "/images/btn_float_start.png",  "/images/btn_float_start_h.png", "/images/btn_float_stop.png",
    "/images/btn_float_stop_h.png", "/images/btn_float_pause.png",   "/images/btn_float_pause_h.png",
};

} // namespace

CDockButton::CDockButton(int kind) : m_nKind(kind) {}

CDockButton::~CDockButton()
{
    DestroyWindow();
}

BOOL CDockButton::Create(const RECT& rect, CWnd* parent)
{
    LoadImages();
    return CButton::Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rect, parent, 0xFFFF);
}

void CDockButton::LoadImages()
{
    for (std::size_t i = 0; i < m_images.size(); ++i) {
        if (m_images[i])
            continue;
        auto image = std::make_unique<CImageEx>();
        // A picture that does not load is simply not drawn.
        image->LoadFromFile(g_ExeDir + PICTURES[i]);
        m_images[i] = std::move(image);
    }
}

int CDockButton::KindAfterClick(int kind, int& code)
{
    switch (kind) {
    case KIND_PAUSE:
        code = 1;
        return KIND_RESUME;
    case KIND_RESUME:
        code = 2;
        return KIND_PAUSE;
    default:
        code = 3;
        return kind;
    }
}

void CDockButton::Draw(CDC& barDC)
{
    if (m_nKind < 0 || m_nKind > 2 || GetSafeHwnd() == nullptr)
        return;
    const CImageEx* image = m_images[static_cast<std::size_t>(m_nKind * 2 + (m_bHover ? 1 : 0))].get();
    CWnd* bar = GetParent();
    if (image == nullptr || bar == nullptr)
        return;
    CRect mine;
    CRect barRect;
    GetWindowRect(&mine);
    bar->GetWindowRect(&barRect);
    image->Draw(&barDC, mine.left - barRect.left, mine.top - barRect.top);
}

LRESULT CDockButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        // The bar paints the picture into its own bitmap.
        CPaintDC dc(this);
        return 0;
    }
    case WM_LBUTTONUP:
        OnLButtonUp();
        break;
    case WM_MOUSEMOVE:
        OnMouseMove();
        break;
    case WM_MOUSEHOVER:
        m_bHover = true;
        InvalidateBar();
        break;
    case WM_MOUSELEAVE:
        m_bTracking = false;
        m_bHover = false;
        InvalidateBar();
        break;
    default:
        break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}

void CDockButton::OnLButtonUp()
{
    int code = 0;
    m_nKind = KindAfterClick(m_nKind, code);
    InvalidateBar();
    if (CWnd* bar = GetParent())
        bar->PostMessage(WM_DOCK_BUTTON_CLICK, static_cast<WPARAM>(code), 0);
}

void CDockButton::OnMouseMove()
{
    if (m_bTracking)
        return;
    TRACKMOUSEEVENT track;
    track.dwFlags = TME_LEAVE | TME_HOVER;
    track.hwndTrack = m_hWnd;
    track.dwHoverTime = HOVER_MS;
    m_bTracking = TrackMouseEvent(&track) != FALSE;
}

void CDockButton::InvalidateBar()
{
    if (CWnd* bar = GetParent())
        bar->Invalidate(FALSE);
}
