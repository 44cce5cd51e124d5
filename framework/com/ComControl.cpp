#include "framework/com/ComControl.h"

#include "framework/com/ComPropertyFrame.h"

#include "framework/gfx/DC.h"
#include "framework/window/Messages.h"

class CComControl::CControlWindow final : public CWnd
{
public:
    explicit CControlWindow(CComControl& control) : m_control(control) {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PAINT) {
            CPaintDC dc(this);
            CRect bounds;
            GetClientRect(&bounds);
            m_control.OnDraw(dc, bounds);
            return 0;
        }
        if (message == WM_ERASEBKGND)
            return 1;
        if (message >= WM_USER)
            return m_control.OnControlMessage(message, wParam, lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    CComControl& m_control;
};

CComControl::CComControl(const IID& eventInterface) : m_events(*Identity(), eventInterface) {}

CComControl::~CComControl()
{
    Close();
}

void* CComControl::FindInterface(const IID& iid)
{
    if (iid == IID_IDispatch)
        return static_cast<IDispatch*>(this);
    if (iid == IID_IConnectionPointContainer)
        return static_cast<IConnectionPointContainer*>(this);
    if (iid == IID_IOleObject)
        return static_cast<IOleObject*>(this);
    if (iid == IID_ISpecifyPropertyPages)
        return static_cast<ISpecifyPropertyPages*>(this);
    return nullptr;
}

HRESULT CComControl::GetIDsOfNames(const std::vector<std::string>& names, std::vector<DISPID>& ids)
{
    return m_dispatch.GetIDsOfNames(names, ids);
}

HRESULT CComControl::Invoke(DISPID id, std::uint16_t flags, DISPPARAMS& params, CVariant* result, UINT* argError)
{
    return m_dispatch.Invoke(id, flags, params, result, argError);
}

HRESULT CComControl::FindConnectionPoint(const IID& iid, IConnectionPoint** point)
{
    if (point == nullptr)
        return E_POINTER;
    *point = nullptr;
    if (iid != m_events.EventInterface())
        return CONNECT_E_NOCONNECTION;
    m_events.AddRef();
    *point = &m_events;
    return S_OK;
}

HRESULT CComControl::DoVerb(std::int32_t verb, CWnd* parent, const RECT& position)
{
    switch (verb) {
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_INPLACEACTIVATE: {
        if (parent == nullptr || parent->GetSafeHwnd() == nullptr)
            return E_INVALIDARG;
        bool visible = verb != OLEIVERB_INPLACEACTIVATE;
        if (!HasWindow()) {
            // A window that went with its host's window is made anew in the new parent.
            m_window = std::make_unique<CControlWindow>(*this);
            if (!m_window->CreateEx(0, "", WS_CHILD | WS_TABSTOP | (visible ? WS_VISIBLE : 0), position, parent, 0)) {
                m_window.reset();
                return E_FAIL;
            }
            std::lock_guard<std::mutex> guard(m_windowLock);
            m_postTarget = m_window->GetSafeHwnd();
        } else {
            m_window->MoveWindow(position);
            if (visible)
                m_window->ShowWindow(SW_SHOW);
        }
        return S_OK;
    }
    case OLEIVERB_HIDE:
        if (m_window)
            m_window->ShowWindow(SW_HIDE);
        return S_OK;
    case OLEIVERB_PROPERTIES:
        return OleCreatePropertyFrame(parent, TypeName(), Identity());
    default:
        return E_NOTIMPL;
    }
}

HRESULT CComControl::SetObjectRects(const RECT& position)
{
    if (!HasWindow())
        return E_UNEXPECTED;
    m_window->MoveWindow(position);
    return S_OK;
}

HRESULT CComControl::GetWindow(CWnd** window)
{
    if (window == nullptr)
        return E_POINTER;
    *window = HasWindow() ? m_window.get() : nullptr;
    return *window != nullptr ? S_OK : E_FAIL;
}

HRESULT CComControl::Close()
{
    {
        std::lock_guard<std::mutex> guard(m_windowLock);
        m_postTarget = nullptr;
    }
    if (m_window) {
        m_window->DestroyWindow();
        m_window.reset();
    }
    m_events.UnadviseAll();
    return S_OK;
}

HRESULT CComControl::GetPages(std::vector<CLSID>& pages)
{
    pages = PropertyPages();
    return S_OK;
}

bool CComControl::PostToControl(UINT message, WPARAM wParam, LPARAM lParam, PayloadDeleter deleter)
{
    {
        std::lock_guard<std::mutex> guard(m_windowLock);
        if (m_postTarget != nullptr)
            return ::PostMessage(m_postTarget, message, wParam, lParam, deleter); // runs the deleter when it fails
    }
    if (deleter != nullptr)
        deleter(wParam, lParam);
    return false;
}

void CComControl::OnDraw(CDC& dc, const CRect& bounds)
{
    dc.FillSolidRect(bounds, RGB(0, 0, 0));
}

LRESULT CComControl::OnControlMessage(UINT, WPARAM, LPARAM)
{
    return 0;
}

void CComControl::InvalidateControl()
{
    if (m_window)
        m_window->Invalidate(FALSE);
}

bool CComControl::HasWindow() const
{
    return m_window && m_window->GetSafeHwnd() != nullptr;
}

CWnd* CComControl::ControlWindow() const
{
    return m_window.get();
}
