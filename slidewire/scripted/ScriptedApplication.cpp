#include "slidewire/scripted/ScriptedApplication.h"

#include "framework/com/ReturnIfFailed.h"
#include "slidewire/scripted/ScriptedPresentation.h"
#include "slidewire/scripted/ScriptedSlideShow.h"

CComPtr<CScriptedApplication> CScriptedApplication::Create()
{
    return CComPtr<CScriptedApplication>::Adopt(new CScriptedApplication());
}

CScriptedApplication::CScriptedApplication()
    : m_model(std::make_shared<ScriptedModel>()),
      m_commandBars(CComPtr<CScriptedCommandBars>::Adopt(new CScriptedCommandBars(m_model))),
      m_events(*Identity(), DIID_EApplication)
{
}

void CScriptedApplication::BeginShow()
{
    m_model->ShowRunning = true;
    m_model->CurrentSlide = 0;
    auto window = CComPtr<CScriptedSlideShow>::Adopt(new CScriptedSlideShow(m_model));
    m_events.Fire(DISPID_SLIDESHOWBEGIN,
                  {CVariant(static_cast<IUnknown*>(static_cast<ISlideShowWindow*>(window.Get())))});
}

bool CScriptedApplication::ShowSlide(int index)
{
    if (!m_model->ShowRunning || index < 1 || static_cast<std::size_t>(index) > m_model->Slides.size())
        return false;
    m_model->CurrentSlide = index;
    auto window = CComPtr<CScriptedSlideShow>::Adopt(new CScriptedSlideShow(m_model));
    m_events.Fire(DISPID_SLIDESHOWNEXTSLIDE,
                  {CVariant(static_cast<IUnknown*>(static_cast<ISlideShowWindow*>(window.Get())))});
    return true;
}

bool CScriptedApplication::NextBuild()
{
    if (!m_model->ShowRunning)
        return false;
    auto window = CComPtr<CScriptedSlideShow>::Adopt(new CScriptedSlideShow(m_model));
    m_events.Fire(DISPID_SLIDESHOWNEXTBUILD,
                  {CVariant(static_cast<IUnknown*>(static_cast<ISlideShowWindow*>(window.Get())))});
    return true;
}

void CScriptedApplication::SetPointer(PpSlideShowPointerType type, std::int32_t rgb)
{
    m_model->Pointer.Type = type;
    m_model->Pointer.ColorType = msoColorTypeRGB;
    m_model->Pointer.Rgb = rgb;
}

void CScriptedApplication::SetPointerSchemeColor(PpSlideShowPointerType type, PpColorSchemeIndex index)
{
    m_model->Pointer.Type = type;
    m_model->Pointer.ColorType = msoColorTypeScheme;
    m_model->Pointer.SchemeColor = index;
}

void CScriptedApplication::EndShow()
{
    auto presentation = CComPtr<CScriptedPresentation>::Adopt(new CScriptedPresentation(m_model));
    m_events.Fire(DISPID_SLIDESHOWEND, {CVariant(static_cast<IUnknown*>(presentation.Get()))});
    m_model->ShowRunning = false;
    m_model->CurrentSlide = 0;
}

HRESULT CScriptedApplication::get_Name(std::string* name)
{
    if (name == nullptr)
        return E_POINTER;
    HRESULT hr = m_model->Faults.Enter("Application.Name");
    if (SUCCEEDED(hr))
        *name = m_model->Name;
    return hr;
}

HRESULT CScriptedApplication::get_Version(std::string* version)
{
    if (version == nullptr)
        return E_POINTER;
    HRESULT hr = m_model->Faults.Enter("Application.Version");
    if (SUCCEEDED(hr))
        *version = m_model->Version;
    return hr;
}

HRESULT CScriptedApplication::get_ActivePresentation(IPresentation** presentation)
{
    if (presentation == nullptr)
        return E_POINTER;
    *presentation = nullptr;
    RETURN_IF_FAILED(m_model->Faults.Enter("Application.ActivePresentation"));
    if (!m_model->HasPresentation)
        return E_FAIL;
    auto active = CComPtr<CScriptedPresentation>::Adopt(new CScriptedPresentation(m_model));
    return active->QueryInterface(IID_IPresentation, reinterpret_cast<void**>(presentation));
}

HRESULT CScriptedApplication::get_CommandBars(ICommandBars** commandBars)
{
    if (commandBars == nullptr)
        return E_POINTER;
    *commandBars = nullptr;
    RETURN_IF_FAILED(m_model->Faults.Enter("Application.CommandBars"));
    return m_commandBars->QueryInterface(IID_ICommandBars, reinterpret_cast<void**>(commandBars));
}

HRESULT CScriptedApplication::FindConnectionPoint(const IID& iid, IConnectionPoint** point)
{
    if (point == nullptr)
        return E_POINTER;
    *point = nullptr;
    if (iid != DIID_EApplication)
        return CONNECT_E_NOCONNECTION;
    m_events.AddRef();
    *point = &m_events;
    return S_OK;
}

void* CScriptedApplication::FindInterface(const IID& iid)
{
    if (iid == IID_IApplication)
        return static_cast<IApplication*>(this);
    if (iid == IID_IConnectionPointContainer)
        return static_cast<IConnectionPointContainer*>(this);
    return nullptr;
}
