#pragma once

#include "framework/window/Wnd.h"
#include "slidewire/host/IAddInServices.h"

#include <map>

// The add-in's hidden form: a top-level window that is never shown (not in
// the task bar, no minimise or maximise box), caption "About Tavro Video
// Capture". It holds the add-in's window timers, and its handle is the
// sender id of every slide-show message.
class CTimerForm : public CWnd
{
public:
    static constexpr const char* CAPTION = "About Tavro Video Capture";

    CTimerForm() = default;
    ~CTimerForm() override { DestroyWindow(); }

    // Creates the window, hidden; true also when it exists.
    bool Load();
    // Starts or restarts timer id with the sink its ticks go to.
    bool StartTimer(UINT id, UINT intervalMs, IAddInTimerSink* sink);
    void StopTimer(UINT id);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::map<UINT, IAddInTimerSink*> m_sinks;
};
