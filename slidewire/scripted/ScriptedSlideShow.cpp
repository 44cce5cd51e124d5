#include "slidewire/scripted/ScriptedSlideShow.h"

#include "framework/com/ComPtr.h"
#include "framework/com/ReturnIfFailed.h"
#include "slidewire/scripted/ScriptedColor.h"
#include "slidewire/scripted/ScriptedSlide.h"

CScriptedSlideShow::CScriptedSlideShow(std::shared_ptr<ScriptedModel> model) : m_model(std::move(model)) {}

HRESULT CScriptedSlideShow::Enter(const char* member) const
{
    RETURN_IF_FAILED(m_model->Faults.Enter(member));
    return m_model->ShowRunning ? S_OK : E_FAIL;
}

HRESULT CScriptedSlideShow::get_View(ISlideShowView** view)
{
    if (view == nullptr)
        return E_POINTER;
    *view = nullptr;
    RETURN_IF_FAILED(Enter("SlideShowWindow.View"));
    return QueryInterface(IID_ISlideShowView, reinterpret_cast<void**>(view));
}

HRESULT CScriptedSlideShow::get_Slide(ISlide** slide)
{
    if (slide == nullptr)
        return E_POINTER;
    *slide = nullptr;
    RETURN_IF_FAILED(Enter("SlideShowView.Slide"));
    const int current = m_model->CurrentSlide;
    if (current < 1 || static_cast<std::size_t>(current) > m_model->Slides.size())
        return E_FAIL;
    auto shown = CComPtr<CScriptedSlide>::Adopt(new CScriptedSlide(m_model, current));
    return shown->QueryInterface(IID_ISlide, reinterpret_cast<void**>(slide));
}

HRESULT CScriptedSlideShow::get_PointerType(PpSlideShowPointerType* pointerType)
{
    if (pointerType == nullptr)
        return E_POINTER;
    HRESULT hr = Enter("SlideShowView.PointerType");
    if (SUCCEEDED(hr))
        *pointerType = m_model->Pointer.Type;
    return hr;
}

HRESULT CScriptedSlideShow::get_PointerColor(IColorFormat** color)
{
    if (color == nullptr)
        return E_POINTER;
    *color = nullptr;
    RETURN_IF_FAILED(Enter("SlideShowView.PointerColor"));
    auto pen = CComPtr<CScriptedColor>::Adopt(new CScriptedColor(m_model, "ColorFormat", m_model->Pointer));
    return pen->QueryInterface(IID_IColorFormat, reinterpret_cast<void**>(color));
}

void* CScriptedSlideShow::FindInterface(const IID& iid)
{
    if (iid == IID_ISlideShowWindow)
        return static_cast<ISlideShowWindow*>(this);
    if (iid == IID_ISlideShowView)
        return static_cast<ISlideShowView*>(this);
    return nullptr;
}
