#include "slidewire/FrameworkServices.h"

#include "framework/com/ReturnIfFailed.h"
#include "framework/system/ProcessList.h"
#include "framework/window/GuiApplication.h"

CWnd* CFrameworkServices::Form(EAddInForm form) const
{
    CWnd* wnd = form == EAddInForm::TimerForm ? static_cast<CWnd*>(m_timerForm.get()) : m_aboutForm.get();
    return wnd != nullptr && wnd->m_hWnd != nullptr ? wnd : nullptr;
}

HRESULT CFrameworkServices::LoadForm(EAddInForm form)
{
    if (Form(form) != nullptr)
        return S_OK;
    // A host without the window layer's application gets no forms and so no
    // timers; the add-in's statements log that and go on.
    if (!CGuiApplication::IsRunning())
        return E_UNEXPECTED;
    if (form == EAddInForm::TimerForm) {
        m_timerForm = std::make_unique<CTimerForm>();
        return m_timerForm->Load() ? S_OK : E_FAIL;
    }
    // A form that unloaded itself (OK, Ctrl + double-click) is made anew.
    m_aboutForm = std::make_unique<CAboutForm>(CAboutForm::LoadContacts());
    return m_aboutForm->Load() ? S_OK : E_FAIL;
}

HRESULT CFrameworkServices::ShowForm(EAddInForm form)
{
    RETURN_IF_FAILED(LoadForm(form));
    Form(form)->ShowWindow(SW_SHOW);
    return S_OK;
}

HRESULT CFrameworkServices::HideForm(EAddInForm form)
{
    if (CWnd* wnd = Form(form))
        wnd->ShowWindow(SW_HIDE);
    return S_OK;
}

HRESULT CFrameworkServices::UnloadForm(EAddInForm form)
{
    if (form == EAddInForm::TimerForm)
        m_timerForm.reset();
    else
        m_aboutForm.reset();
    return S_OK;
}

HRESULT CFrameworkServices::get_FormHandle(EAddInForm form, ULONG_PTR* handle)
{
    if (handle == nullptr)
        return E_POINTER;
    CWnd* wnd = Form(form);
    *handle = wnd != nullptr ? reinterpret_cast<ULONG_PTR>(wnd->m_hWnd) : 0;
    return S_OK;
}

HRESULT CFrameworkServices::SetTimer(UINT timerId, UINT intervalMs, IAddInTimerSink* sink)
{
    if (m_timerForm == nullptr || m_timerForm->m_hWnd == nullptr)
        return E_UNEXPECTED;
    return m_timerForm->StartTimer(timerId, intervalMs, sink) ? S_OK : E_FAIL;
}

HRESULT CFrameworkServices::KillTimer(UINT timerId)
{
    if (m_timerForm != nullptr)
        m_timerForm->StopTimer(timerId);
    return S_OK;
}

HRESULT CFrameworkServices::IsProcessRunning(const std::string& executableName, BOOL* running)
{
    if (running == nullptr)
        return E_POINTER;
    *running = CProcessList::FindByExecutableName(executableName).empty() ? FALSE : TRUE;
    return S_OK;
}

void* CFrameworkServices::FindInterface(const IID& iid)
{
    return iid == IID_IAddInServices ? static_cast<IAddInServices*>(this) : nullptr;
}
