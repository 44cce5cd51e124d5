#include "upkeep/ui/UpkeepDialog.h"

#include <algorithm>

namespace {

constexpr UINT_PTR COLLAPSE_TIMER = 1;

} // namespace

CUpkeepDialog::CUpkeepDialog(UINT templateId, std::string caption, int widthPx, int heightPx)
    : CDialog(templateId, nullptr), m_caption(std::move(caption)), m_widthPx(widthPx), m_heightPx(heightPx)
{
    RegisterTemplate(templateId);
}

CUpkeepDialog::~CUpkeepDialog()
{
    DestroyWindow();
}

void CUpkeepDialog::RegisterTemplate(UINT templateId)
{
    // The template only starts the window; OnInitDialog gives it its exact
    // pixel size, which dialog units cannot always express.
    CDialogTemplate dialogTemplate;
    dialogTemplate.style = WS_POPUP | WS_SYSMENU;
    dialogTemplate.SetSizeInPixels(m_widthPx, m_heightPx);
    dialogTemplate.caption = m_caption;
    CDialogTemplate::Register(templateId, dialogTemplate);
}

CWnd* CUpkeepDialog::FindChild(const std::string& name) const
{
    const auto found = m_children.find(name);
    return found == m_children.end() ? nullptr : found->second.get();
}

BOOL CUpkeepDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(m_caption);
    const int x = std::max(0, (GetSystemMetrics(SM_CXSCREEN) - m_widthPx) / 2);
    const int y = std::max(0, (GetSystemMetrics(SM_CYSCREEN) - m_heightPx) / 2);
    MoveWindow(x, y, m_widthPx, m_heightPx, TRUE);
    return TRUE;
}

void CUpkeepDialog::EndDialog(int result)
{
    if (m_ending) {
        return;
    }
    m_ending = true;
    m_endResult = result;
    m_collapseStep = 0;
    GetWindowRect(&m_fullRect);
    if (!IsWindowVisible() || SetTimer(COLLAPSE_TIMER, COLLAPSE_STEP_MS) == 0) {
        CDialog::EndDialog(result);
    }
}

void CUpkeepDialog::OnCollapseTick()
{
    ++m_collapseStep;
    const int steps = COLLAPSE_MS / COLLAPSE_STEP_MS;
    if (m_collapseStep >= steps) {
        KillTimer(COLLAPSE_TIMER);
        ShowWindow(SW_HIDE);
        CDialog::EndDialog(m_endResult);
        return;
    }
    // The rectangle shrinks evenly towards the centre of the window.
    const int left = steps - m_collapseStep;
    const int width = std::max(1, m_fullRect.Width() * left / steps);
    const int height = std::max(1, m_fullRect.Height() * left / steps);
    const CPoint centre = m_fullRect.CenterPoint();
    MoveWindow(centre.x - width / 2, centre.y - height / 2, width, height, TRUE);
}

LRESULT CUpkeepDialog::OnNcHitTest(LPARAM lParam)
{
    CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    ScreenToClient(&point);
    if (m_captionArea.PtInRect(point)) {
        return HTCAPTION;
    }
    return HTCLIENT;
}

LRESULT CUpkeepDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND: {
        if (m_ending) {
            return 0;
        }
        const UINT id = LOWORD(wParam);
        if (const auto found = m_idNames.find(id); found != m_idNames.end()) {
            OnCommand(found->second);
            return 0;
        }
        if (id == IDOK || id == IDCANCEL) {
            EndDialog(static_cast<int>(id));
            return 0;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }
    case WM_CLOSE:
        EndDialog(IDCANCEL);
        return 0;
    case WM_TIMER:
        if (wParam == COLLAPSE_TIMER) {
            OnCollapseTick();
            return 0;
        }
        break;
    case WM_NCHITTEST:
        return OnNcHitTest(lParam);
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        CPaintDC dc(this);
        PaintBackground(dc);
        return 0;
    }
    default:
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
