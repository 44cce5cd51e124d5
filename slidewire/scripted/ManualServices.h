#pragma once

#include "framework/com/ComObject.h"
#include "slidewire/host/IAddInServices.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>

// Add-in services for tests, handed to add-ins by a scripted host: timers
// that run on a manual clock (Advance), a process list the test fills (or
// the real one, on request) and forms that only record what was done to
// them.
class CManualServices final : public CComObject<IAddInServices>
{
public:
    // The handle the loaded timer form reports.
    static constexpr ULONG_PTR TIMER_FORM_HANDLE = 0x5A17;

    struct FormState
    {
        bool Loaded = false;
        bool Visible = false;
        int Shows = 0;
        int Hides = 0;
    };

    CManualServices() = default;

    // Moves the clock on by ms, firing every timer that falls due on the
    // way, in time order, each as often as its interval fits.
    void Advance(std::int64_t ms);
    std::int64_t NowMs() const { return m_now; }
    std::size_t RunningTimers() const { return m_timers.size(); }
    bool IsTimerRunning(UINT timerId) const { return m_timers.count(timerId) != 0; }
    UINT TimerInterval(UINT timerId) const;
    // Ticks delivered to add-ins since the start.
    int TicksDelivered() const { return m_ticks; }

    void SetProcessRunning(const std::string& executableName, bool running);
    // Answers from /proc (CProcessList) instead of the list the test fills.
    void UseSystemProcessList(bool use) { m_systemProcesses = use; }

    const FormState& Form(EAddInForm form) const { return m_forms[static_cast<std::size_t>(form)]; }

    HRESULT LoadForm(EAddInForm form) override;
    HRESULT ShowForm(EAddInForm form) override;
    HRESULT HideForm(EAddInForm form) override;
    HRESULT UnloadForm(EAddInForm form) override;
    HRESULT get_FormHandle(EAddInForm form, ULONG_PTR* handle) override;
    HRESULT SetTimer(UINT timerId, UINT intervalMs, IAddInTimerSink* sink) override;
    HRESULT KillTimer(UINT timerId) override;
    HRESULT IsProcessRunning(const std::string& executableName, BOOL* running) override;

protected:
    void* FindInterface(const IID& iid) override;

private:
    struct Timer
    {
        UINT IntervalMs = 0;
        std::int64_t DueMs = 0;
        IAddInTimerSink* Sink = nullptr;
    };

    FormState& FormAt(EAddInForm form);

    std::int64_t m_now = 0;
    std::map<UINT, Timer> m_timers;
    int m_ticks = 0;
    std::set<std::string> m_processes;
    bool m_systemProcesses = false;
    std::array<FormState, 2> m_forms{};
};
