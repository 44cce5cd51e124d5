#include "trimmer/ui/TimelineDlg.h"

#include "trimmer/ui/ITrimmerOwner.h"
#include "trimmer/ui/TrimmerMessages.h"

#include "framework/gfx/DC.h"

#include <algorithm>
#include <cmath>

namespace trimmer {

CTimelineDlg::CTimelineDlg(ITrimmerOwner& owner, std::string exeFolder)
    : m_owner(owner), m_exeFolder(std::move(exeFolder))
{
    m_control.SetHost(this);
    m_control.SetMediaLength(m_mediaLength);
}

CTimelineDlg::~CTimelineDlg()
{
    DestroyWindow();
}

bool CTimelineDlg::Create(CWnd* parent)
{
    if (CreateEx(0, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 660, 135), parent, 351) == FALSE) {
        return false;
    }
    m_control.Create(CRect(0, 0, 660, 119), this, CVVEditControl::ID, this, m_exeFolder);
    m_control.SetMediaLength(m_mediaLength);
    m_scrollBar.SetLeftImage(m_exeFolder + "/images/scrollbar/scroll_left.png");
    m_scrollBar.SetRightImage(m_exeFolder + "/images/scrollbar/scroll_right.png");
    m_scrollBar.Create(CRect(0, 119, 660, 135), this);
    UpdateScrollRange();
    return true;
}

void CTimelineDlg::MoveWindow(const CRect& rect)
{
    CWnd::MoveWindow(rect);
    Relayout();
}

void CTimelineDlg::Relayout()
{
    if (GetSafeHwnd() == nullptr) {
        return;
    }
    CRect client;
    GetClientRect(&client);
    const int barTop = std::max(0, client.Height() - BAR_HEIGHT);
    m_control.CWnd::MoveWindow(CRect(0, 0, client.Width(), barTop));
    m_control.SetClientSize(client.Width(), barTop);
    m_control.SetMediaLength(m_mediaLength);
    m_control.SetZoomLevel(m_zoomLevel);
    m_scrollBar.CWnd::MoveWindow(CRect(0, barTop, client.Width(), client.Height()));
    m_scrollBar.UpdateGeometry();
    UpdateScrollRange();
}

void CTimelineDlg::UpdateScrollRange()
{
    // No media, or a timeline that fits the view: no range, the bar hides.
    const int range = m_control.HasMedia() ? m_control.ContentWidth() - m_control.ClientWidth() : 0;
    if (range < 1) {
        m_control.ScrollTo(0);
    }
    m_scrollBar.SetRange(0, std::max(0, range));
    m_scrollBar.SetPosition(m_control.ScrollPosition());
}

void CTimelineDlg::PostPosition(std::int64_t seconds)
{
    PostMessage(WM_TIMELINE_POS, 0, static_cast<LPARAM>(seconds));
}

void CTimelineDlg::SetMediaLength(double seconds)
{
    m_mediaLength = seconds;
    m_control.SetMediaLength(seconds);
    UpdateScrollRange();
}

void CTimelineDlg::SetSlides(const std::vector<SlideRecord>* slides)
{
    m_control.SetSlides(slides);
}

void CTimelineDlg::ShowStartMark()
{
    m_control.MarkStart();
}

void CTimelineDlg::ShowEndMark()
{
    m_control.MarkEnd();
}

void CTimelineDlg::AddCut()
{
    m_control.AddCut();
}

void CTimelineDlg::UndoCut()
{
    if (!m_control.Cuts().empty()) {
        m_undone.push_back(m_control.Cuts().back());
    }
    m_control.UndoCut();
}

void CTimelineDlg::RedoCut()
{
    if (m_undone.empty()) {
        return;
    }
    const CutRange cut = m_undone.back();
    m_undone.pop_back();
    m_control.RedoCut(COperationRecord::Cut(cut));
}

void CTimelineDlg::ZoomIn()
{
    ++m_zoomLevel;
    m_control.SetZoomLevel(m_zoomLevel);
    UpdateScrollRange();
}

void CTimelineDlg::ZoomOut()
{
    --m_zoomLevel;
    m_control.SetZoomLevel(m_zoomLevel);
    UpdateScrollRange();
}

void CTimelineDlg::OnCutAdded(const COperationRecord& record)
{
    // A new cut ends what could be redone, as in the log.
    m_undone.clear();
    m_owner.PushOperation(record);
}

void CTimelineDlg::OnZoomState(int state)
{
    m_owner.EnableZoomButtons(state);
}

void CTimelineDlg::PauseIfPlaying()
{
    if (m_owner.GetPlayState() == ITrimmerOwner::PLAYING) {
        m_owner.PausePlayback();
    }
}

void CTimelineDlg::OnControlScrolled(int position)
{
    m_scrollBar.SetPosition(position);
}

void CTimelineDlg::OnSetPosition(WPARAM wParam, LPARAM lParam)
{
    if (wParam == 1) {
        const int scale = std::max(1, m_control.PixelsPerSecond());
        const auto seconds = static_cast<std::int64_t>(std::lround(static_cast<double>(lParam) / scale));
        m_control.SetPosition(seconds);
        m_control.AutoScroll(m_control.AutoScrollDirection());
        m_control.Invalidate(FALSE);
        m_owner.SeekPlayers(seconds);
        return;
    }
    m_control.SetPosition(static_cast<std::int64_t>(lParam));
    m_control.ScrollCursorIntoView();
}

void CTimelineDlg::OnHScroll(int code, int value)
{
    const int position = m_scrollBar.Position();
    int target = value;
    if (code == CSkinScrollbar::LINE_LEFT) {
        target = position - value;
    } else if (code == CSkinScrollbar::LINE_RIGHT) {
        target = value + position;
    }
    m_control.ScrollTo(target);
}

LRESULT CTimelineDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMELINE_POS:
        OnSetPosition(wParam, lParam);
        return 0;
    case CSkinScrollbar::NOTIFY_MESSAGE:
        if (reinterpret_cast<HWND>(lParam) == m_scrollBar.GetSafeHwnd()) {
            OnHScroll(CSkinScrollbar::NotificationCode(wParam), CSkinScrollbar::NotificationValue(wParam));
        }
        return 0;
    case WM_PAINT: {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(client, RGB(255, 255, 255));
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        Relayout();
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

} // namespace trimmer
