#include "slidewire/scripted/ManualServices.h"

#include "framework/system/ProcessList.h"

void CManualServices::Advance(std::int64_t ms)
{
    const std::int64_t target = m_now + (ms > 0 ? ms : 0);
    while (true) {
        auto next = m_timers.end();
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
            if (it->second.DueMs <= target && (next == m_timers.end() || it->second.DueMs < next->second.DueMs))
                next = it;
        }
        if (next == m_timers.end())
            break;
        m_now = next->second.DueMs;
        next->second.DueMs += next->second.IntervalMs;
        const UINT id = next->first;
        IAddInTimerSink* sink = next->second.Sink;
        ++m_ticks;
        // The sink may kill or restart any timer while it runs.
        sink->OnAddInTimer(id);
    }
    m_now = target;
}

UINT CManualServices::TimerInterval(UINT timerId) const
{
    auto found = m_timers.find(timerId);
    return found == m_timers.end() ? 0 : found->second.IntervalMs;
}

void CManualServices::SetProcessRunning(const std::string& executableName, bool running)
{
    if (running)
        m_processes.insert(executableName);
    else
        m_processes.erase(executableName);
}

CManualServices::FormState& CManualServices::FormAt(EAddInForm form)
{
    return m_forms[static_cast<std::size_t>(form) < m_forms.size() ? static_cast<std::size_t>(form) : 0];
}

HRESULT CManualServices::LoadForm(EAddInForm form)
{
    FormAt(form).Loaded = true;
    return S_OK;
}

HRESULT CManualServices::ShowForm(EAddInForm form)
{
    FormState& state = FormAt(form);
    state.Loaded = true;
    state.Visible = true;
    ++state.Shows;
    return S_OK;
}

HRESULT CManualServices::HideForm(EAddInForm form)
{
    FormState& state = FormAt(form);
    if (state.Visible)
        ++state.Hides;
    state.Visible = false;
    return S_OK;
}

HRESULT CManualServices::UnloadForm(EAddInForm form)
{
    FormState& state = FormAt(form);
    state.Loaded = false;
    state.Visible = false;
    if (form == EAddInForm::TimerForm)
        m_timers.clear();
    return S_OK;
}

HRESULT CManualServices::get_FormHandle(EAddInForm form, ULONG_PTR* handle)
{
    if (handle == nullptr)
        return E_POINTER;
    *handle = form == EAddInForm::TimerForm && FormAt(form).Loaded ? TIMER_FORM_HANDLE : 0;
    return S_OK;
}

HRESULT CManualServices::SetTimer(UINT timerId, UINT intervalMs, IAddInTimerSink* sink)
{
    if (sink == nullptr || intervalMs == 0)
        return E_INVALIDARG;
    if (!FormAt(EAddInForm::TimerForm).Loaded)
        return E_UNEXPECTED;
    m_timers[timerId] = Timer{intervalMs, m_now + intervalMs, sink};
    return S_OK;
}

HRESULT CManualServices::KillTimer(UINT timerId)
{
    m_timers.erase(timerId);
    return S_OK;
}

HRESULT CManualServices::IsProcessRunning(const std::string& executableName, BOOL* running)
{
    if (running == nullptr)
        return E_POINTER;
    const bool found = m_systemProcesses ? !CProcessList::FindByExecutableName(executableName).empty()
                                         : m_processes.count(executableName) != 0;
    *running = found ? 1 : 0;
    return S_OK;
}

void* CManualServices::FindInterface(const IID& iid)
{
    return iid == IID_IAddInServices ? static_cast<IAddInServices*>(this) : nullptr;
}
