#include "slidewire/DispatchEventSink.h"

HRESULT CDispatchEventSink::GetIDsOfNames(const std::vector<std::string>& names, std::vector<DISPID>& ids)
{
    ids.assign(names.size(), DISPID_UNKNOWN);
    return DISP_E_UNKNOWNNAME;
}

HRESULT CDispatchEventSink::Invoke(DISPID id, std::uint16_t /*flags*/, DISPPARAMS& params, CVariant* /*result*/,
                                   UINT* /*argError*/)
{
    auto found = m_handlers.find(id);
    if (found == m_handlers.end())
        return S_OK;
    // A copy: the handler may detach the sink while it runs.
    Handler handler = found->second;
    std::vector<CVariant> args(params.rgvarg.rbegin(), params.rgvarg.rend());
    handler(args);
    return S_OK;
}

void* CDispatchEventSink::FindInterface(const IID& iid)
{
    if (iid == IID_IDispatch || iid == m_eventInterface)
        return static_cast<IDispatch*>(this);
    return nullptr;
}
