#include "slidewire/TimerForm.h"

bool CTimerForm::Load()
{
    if (m_hWnd != nullptr)
        return true;
    return CreateEx(WS_EX_TOOLWINDOW, CAPTION, WS_POPUP | WS_SYSMENU, CRect(0, 0, 120, 40), nullptr, 0) != FALSE;
}

bool CTimerForm::StartTimer(UINT id, UINT intervalMs, IAddInTimerSink* sink)
{
    if (m_hWnd == nullptr || sink == nullptr)
        return false;
    m_sinks[id] = sink;
    return SetTimer(id, intervalMs) != 0;
}

void CTimerForm::StopTimer(UINT id)
{
    m_sinks.erase(id);
    if (m_hWnd != nullptr)
        KillTimer(id);
}

LRESULT CTimerForm::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER: {
        auto found = m_sinks.find(static_cast<UINT>(wParam));
        if (found != m_sinks.end())
            found->second->OnAddInTimer(found->first);
        return 0;
    }
    case WM_DESTROY:
        m_sinks.clear();
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
