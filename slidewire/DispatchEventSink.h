#pragma once

#include "framework/com/ComObject.h"
#include "framework/com/IDispatch.h"

#include <functional>
#include <map>

// An event sink that a connection point calls through IDispatch: each event
// member number runs its handler; other members are answered and ignored.
// The handlers usually point into the object that advised the sink, so that
// object calls Detach before it goes; a sink detached, or called after,
// does nothing.
class CDispatchEventSink final : public CComObject<IDispatch>
{
public:
    using Handler = std::function<void(const std::vector<CVariant>& args)>;

    // eventInterface is the dispatch interface the sink answers besides
    // IDispatch.
    explicit CDispatchEventSink(const IID& eventInterface) : m_eventInterface(eventInterface) {}

    void On(DISPID id, Handler handler) { m_handlers[id] = std::move(handler); }
    void Detach() { m_handlers.clear(); }

    HRESULT GetIDsOfNames(const std::vector<std::string>& names, std::vector<DISPID>& ids) override;
    HRESULT Invoke(DISPID id, std::uint16_t flags, DISPPARAMS& params, CVariant* result, UINT* argError) override;

protected:
    void* FindInterface(const IID& iid) override;

private:
    IID m_eventInterface;
    std::map<DISPID, Handler> m_handlers;
};
