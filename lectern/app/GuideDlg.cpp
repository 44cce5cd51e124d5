#include "lectern/app/GuideDlg.h"

#include "lectern/core/LecternGlobals.h"

#include "framework/system/Path.h"
#include "framework/window/BorderlessTemplate.h"

#include <glog/logging.h>

namespace {

constexpr UINT CONTROL_ID = 0xFFFF;
constexpr int DOT_SIZE = 14;
constexpr int DOT_LEFT = 207;
constexpr int DOT_TOP = 434;
constexpr int DOT_SPACING = 126;
// The current dot's picture is larger than a dot and centred on it.
constexpr int CURRENT_DOT_LEFT = 197;
constexpr int CURRENT_DOT_TOP = 426;

} // namespace

CGuideDlg::CGuideDlg(CWnd* parent) : CDialogEx(IDD, parent)
{
    RegisterTemplate();
}

CGuideDlg::~CGuideDlg()
{
    DestroyWindow();
}

void CGuideDlg::RegisterTemplate()
{
    // Sized to 800 x 496 pixels at initialisation.
    CBorderlessTemplate{.sizePx = {WIDTH, HEIGHT}, .style = WS_POPUP | DS_SETFONT}.RegisterOnce(IDD);
}

CRect CGuideDlg::Placement(const CRect& owner)
{
    const int x = owner.left + (owner.Width() - WIDTH) / 2;
    const int y = owner.top + (owner.Height() - HEIGHT) / 2;
    return CRect(x, y, x + WIDTH, y + HEIGHT);
}

CRect CGuideDlg::DotRect(int page)
{
    const int left = DOT_LEFT + DOT_SPACING * page;
    return CRect(left, DOT_TOP, left + DOT_SIZE, DOT_TOP + DOT_SIZE);
}

CPoint CGuideDlg::CurrentDotCorner(int page)
{
    return CPoint(CURRENT_DOT_LEFT + DOT_SPACING * page, CURRENT_DOT_TOP);
}

CCommonButton* CGuideDlg::GetDot(int page) const
{
    return page >= 0 && page < static_cast<int>(m_dots.size()) ? m_dots[page].get() : nullptr;
}

BOOL CGuideDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    CRect owner;
    if (CWnd* cover = GetOwner())
        cover->GetWindowRect(&owner);
    else
        owner = CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    MoveWindow(Placement(owner), FALSE);

    CRect client;
    GetClientRect(&client);
    CClientDC windowDC(this);
    if (!m_memDC.CreateCompatibleDC(&windowDC) || !m_memBitmap.CreateBitmap(client.Width(), client.Height()))
        LOG(WARNING) << "The guide draws without its frame buffer.";
    else
        m_memDC.SelectObject(&m_memBitmap);

    LoadPictures();
    CreateButtons();
    m_slider.Start();
    ApplySlider();
    return TRUE;
}

void CGuideDlg::LoadPictures()
{
    for (int page = 0; page < PAGE_COUNT; ++page) {
        const std::string path = CPath::Join(g_ExeDir, "images", "nav_" + std::to_string(page + 1) + ".png");
        // A missing page is drawn as nothing; the pages still slide.
        if (!m_pages[page].Load(path))
            LOG(WARNING) << "No guide page " << path;
    }
    m_currentDots[0].Load(CPath::Join(g_ExeDir, "images", "nav_current_1.png"));
    m_currentDots[1].Load(CPath::Join(g_ExeDir, "images", "nav_current_2.png"));
}

std::unique_ptr<CCommonButton> CGuideDlg::MakeButton(const CRect& rect, const std::string& normal,
                                                     const std::string& hover, UINT message, WPARAM wParam,
                                                     bool visible)
{
    auto button = std::make_unique<CCommonButton>();
    if (!button->Create("", WS_CHILD | SS_NOTIFY, rect, this, CONTROL_ID))
        return nullptr;
    button->SetImages(normal, hover, normal);
    button->m_notifyMessage = message;
    button->m_notifyWParam = wParam;
    button->m_notifyLParam = 0;
    button->UpdateMarkup();
    button->ShowWindow(visible ? SW_SHOW : SW_HIDE);
    return button;
}

void CGuideDlg::CreateButtons()
{
    for (int page = 0; page < PAGE_COUNT; ++page)
        m_dots.push_back(MakeButton(DotRect(page), "nav_default.png", "nav_hover.png", WM_GO_TO_PAGE,
                                    static_cast<WPARAM>(page), true));
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    const int h = client.Height();
    m_pCloseButton = MakeButton(CRect(w - 41, 14, w - 14, 41), "nav_shut.png", "nav_shut_hover.png", WM_CLOSE, 0, true);
    m_pEnterButton =
        MakeButton(CRect(319, h - 169, 480, h - 132), "enter_default.png", "enter_hover.png", WM_CLOSE, 0, false);
}

LRESULT CGuideDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GO_TO_PAGE:
        return OnGoToPage(static_cast<int>(wParam));
    case WM_TIMER:
        OnTimer(wParam);
        return 0;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        // The paint covers everything, so the pages never flicker.
        return TRUE;
    case WM_CLOSE:
        OnClose();
        break;
    default:
        break;
    }
    return CDialogEx::WindowProc(message, wParam, lParam);
}

LRESULT CGuideDlg::OnGoToPage(int page)
{
    if (m_slider.GoToPage(page))
        ApplySlider();
    return 0;
}

void CGuideDlg::OnTimer(UINT_PTR id)
{
    if (id == PAGE_TIMER)
        m_slider.OnPageTimer();
    else if (id == SLIDE_TIMER)
        m_slider.OnSlideTick();
    else
        return;
    ApplySlider();
}

void CGuideDlg::ApplySlider()
{
    if (m_slider.IsSlideTimerRunning() != m_slideTimerOn) {
        m_slideTimerOn = m_slider.IsSlideTimerRunning();
        if (m_slideTimerOn)
            SetTimer(SLIDE_TIMER, CGuideSlider::SLIDE_TICK_MS);
        else
            KillTimer(SLIDE_TIMER);
    }
    if (m_slider.PageTimerStarts() != m_pageTimerStarts) {
        // Setting a running timer again starts its delay anew.
        m_pageTimerStarts = m_slider.PageTimerStarts();
        SetTimer(PAGE_TIMER, CGuideSlider::PAGE_DELAY_MS);
    } else if (!m_slider.IsPageTimerRunning()) {
        KillTimer(PAGE_TIMER);
    }
    ShowDots();
    if (m_pEnterButton)
        m_pEnterButton->ShowWindow(m_slider.IsEnterShown() ? SW_SHOW : SW_HIDE);
    Invalidate(FALSE);
}

void CGuideDlg::ShowDots()
{
    // The current page's dot gives way to the current-dot picture painted there.
    for (int page = 0; page < static_cast<int>(m_dots.size()); ++page) {
        if (m_dots[page])
            m_dots[page]->ShowWindow(page == m_slider.CurrentPage() ? SW_HIDE : SW_SHOW);
    }
}

void CGuideDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CDC& target = m_memBitmap.IsCreated() ? m_memDC : dc;
    target.FillSolidRect(client, BACKGROUND);
    for (const CGuideSlider::Placement& placement : m_slider.Placements())
        target.DrawImage(m_pages[placement.page], placement.x, 0);
    const int current = m_slider.CurrentPage();
    const CPoint corner = CurrentDotCorner(current);
    target.DrawImage(m_currentDots[current % 2], corner.x, corner.y);
    if (&target != &dc)
        dc.BitBlt(0, 0, client.Width(), client.Height(), &m_memDC, 0, 0, SRCCOPY);
}

void CGuideDlg::OnClose()
{
    // The cover goes with the guide, whichever way the guide closes.
    if (CWnd* cover = GetOwner())
        cover->PostMessage(WM_CLOSE, 0, 0);
}
