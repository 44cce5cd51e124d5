#include "slidewire/scripted/ScriptedPresentation.h"

#include "framework/com/ComPtr.h"
#include "framework/com/ReturnIfFailed.h"
#include "slidewire/scripted/ScriptedSlideShow.h"

CScriptedPresentation::CScriptedPresentation(std::shared_ptr<ScriptedModel> model) : m_model(std::move(model)) {}

HRESULT CScriptedPresentation::get_FullName(std::string* fullName)
{
    if (fullName == nullptr)
        return E_POINTER;
    HRESULT hr = m_model->Faults.Enter("Presentation.FullName");
    if (SUCCEEDED(hr))
        *fullName = m_model->FullName;
    return hr;
}

HRESULT CScriptedPresentation::get_SlideShowWindow(ISlideShowWindow** window)
{
    if (window == nullptr)
        return E_POINTER;
    *window = nullptr;
    RETURN_IF_FAILED(m_model->Faults.Enter("Presentation.SlideShowWindow"));
    if (!m_model->ShowRunning)
        return E_FAIL;
    auto show = CComPtr<CScriptedSlideShow>::Adopt(new CScriptedSlideShow(m_model));
    return show->QueryInterface(IID_ISlideShowWindow, reinterpret_cast<void**>(window));
}

void* CScriptedPresentation::FindInterface(const IID& iid)
{
    return iid == IID_IPresentation ? static_cast<IPresentation*>(this) : nullptr;
}
