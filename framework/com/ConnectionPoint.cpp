#include "framework/com/ConnectionPoint.h"

CConnectionPoint::CConnectionPoint(IUnknown& owner, const IID& eventInterface)
    : m_owner(owner), m_eventInterface(eventInterface)
{
}

HRESULT CConnectionPoint::QueryInterface(const IID& iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IConnectionPoint) {
        *object = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT CConnectionPoint::GetConnectionInterface(IID* iid)
{
    if (iid == nullptr)
        return E_POINTER;
    *iid = m_eventInterface;
    return S_OK;
}

HRESULT CConnectionPoint::Advise(IUnknown* sink, DWORD* cookie)
{
    if (sink == nullptr || cookie == nullptr)
        return E_POINTER;
    CComPtr<IDispatch> dispatch;
    if (FAILED(sink->QueryInterface(m_eventInterface, dispatch.ReceiveVoid())) &&
        FAILED(sink->QueryInterface(IID_IDispatch, dispatch.ReceiveVoid())))
        return CONNECT_E_CANNOTCONNECT;
    *cookie = ++m_lastCookie;
    m_sinks.emplace_back(*cookie, std::move(dispatch));
    return S_OK;
}

HRESULT CConnectionPoint::Unadvise(DWORD cookie)
{
    for (auto it = m_sinks.begin(); it != m_sinks.end(); ++it) {
        if (it->first == cookie) {
            m_sinks.erase(it);
            return S_OK;
        }
    }
    return CONNECT_E_NOCONNECTION;
}

void CConnectionPoint::Fire(DISPID id, const std::vector<CVariant>& args)
{
    DISPPARAMS params;
    params.rgvarg.assign(args.rbegin(), args.rend());
    // A copy, so sinks that unadvise (or advise) during the call are safe.
    std::vector<std::pair<DWORD, CComPtr<IDispatch>>> sinks = m_sinks;
    for (auto& [cookie, sink] : sinks) {
        DISPPARAMS copy = params;
        sink->Invoke(id, DISPATCH_METHOD, copy, nullptr, nullptr);
    }
}
