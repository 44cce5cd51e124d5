#include "framework/com/ComControlHost.h"

#include "framework/com/ComRuntime.h"
#include "framework/com/ReturnIfFailed.h"

#include "framework/window/Wnd.h"

CComControlHost::~CComControlHost()
{
    Destroy();
}

HRESULT CComControlHost::Create(const std::string& progIdOrClsid, CWnd& parent, const RECT& position, bool visible)
{
    CLSID clsid{};
    RETURN_IF_FAILED(CComRuntime::CLSIDFromProgID(progIdOrClsid, &clsid));
    CComPtr<IUnknown> control;
    RETURN_IF_FAILED(CComRuntime::CoCreateInstance(clsid, nullptr, IID_IUnknown, control.ReceiveVoid()));
    return Attach(control.Get(), parent, position, visible);
}

HRESULT CComControlHost::Attach(IUnknown* control, CWnd& parent, const RECT& position, bool visible)
{
    Destroy();
    CComPtr<IOleObject> object = ComQuery<IOleObject>(control, IID_IOleObject);
    if (!object)
        return E_NOINTERFACE;
    RETURN_IF_FAILED(object->DoVerb(visible ? OLEIVERB_SHOW : OLEIVERB_INPLACEACTIVATE, &parent, position));
    m_object = object;
    m_dispatch = ComQuery<IDispatch>(control, IID_IDispatch);
    m_parent = &parent;
    return S_OK;
}

HRESULT CComControlHost::Move(const RECT& position)
{
    return m_object ? m_object->SetObjectRects(position) : E_UNEXPECTED;
}

HRESULT CComControlHost::ShowProperties()
{
    if (!m_object)
        return E_UNEXPECTED;
    return m_object->DoVerb(OLEIVERB_PROPERTIES, m_parent, RECT{0, 0, 0, 0});
}

void CComControlHost::Destroy()
{
    if (m_object)
        m_object->Close();
    m_dispatch.Reset();
    m_object.Reset();
    m_parent = nullptr;
}

CWnd* CComControlHost::Window() const
{
    CWnd* window = nullptr;
    if (m_object)
        m_object->GetWindow(&window);
    return window;
}
