#pragma once

#include "framework/com/ComPtr.h"
#include "framework/com/IConnectionPoint.h"
#include "framework/com/IDispatch.h"

#include <utility>
#include <vector>

// The connection point of one event interface, owned by its component: its
// reference count is the component's. Sinks are called through IDispatch on
// the component's thread.
class CConnectionPoint final : public IConnectionPoint
{
public:
    CConnectionPoint(IUnknown& owner, const IID& eventInterface);
    CConnectionPoint(const CConnectionPoint&) = delete;
    CConnectionPoint& operator=(const CConnectionPoint&) = delete;

    HRESULT QueryInterface(const IID& iid, void** object) override;
    ULONG AddRef() override { return m_owner.AddRef(); }
    ULONG Release() override { return m_owner.Release(); }

    HRESULT GetConnectionInterface(IID* iid) override;
    // Accepts a sink that answers the event interface or IDispatch.
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT Unadvise(DWORD cookie) override;

    // Calls event id on every sink with the arguments in declaration order.
    // A sink may unadvise while it is called.
    void Fire(DISPID id, const std::vector<CVariant>& args);

    const IID& EventInterface() const { return m_eventInterface; }
    size_t SinkCount() const { return m_sinks.size(); }

    // Drops every sink (the component is closing).
    void UnadviseAll() { m_sinks.clear(); }

private:
    IUnknown& m_owner;
    IID m_eventInterface;
    std::vector<std::pair<DWORD, CComPtr<IDispatch>>> m_sinks;
    DWORD m_lastCookie = 0;
};
