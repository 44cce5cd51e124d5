#pragma once

#include "framework/com/ComObject.h"
#include "slidewire/AboutForm.h"
#include "slidewire/TimerForm.h"
#include "slidewire/host/IAddInServices.h"

#include <memory>

// The add-in's services when its host offers none: the hidden form's window
// timers on the host's event loop, the process list from /proc and the
// About form as a framework dialog. The forms need the window layer's
// application on the host's user-interface thread; without it LoadForm
// fails and the add-in runs without forms and timers.
class CFrameworkServices final : public CComObject<IAddInServices>
{
public:
    CFrameworkServices() = default;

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
    CWnd* Form(EAddInForm form) const;

    std::unique_ptr<CTimerForm> m_timerForm;
    std::unique_ptr<CAboutForm> m_aboutForm;
};
