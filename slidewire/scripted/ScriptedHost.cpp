#include "slidewire/scripted/ScriptedHost.h"

#include "framework/com/ComRuntime.h"
#include "slidewire/host/AddInRegistry.h"

#include <glog/logging.h>

CScriptedHost::CScriptedHost(CComPtr<CScriptedApplication> application, CComPtr<IAddInServices> services)
    : m_application(std::move(application)), m_services(std::move(services))
{
}

CScriptedHost::~CScriptedHost()
{
    Shutdown();
}

std::size_t CScriptedHost::LoadAddIns()
{
    std::vector<LoadedAddIn> connected;
    for (const std::string& progId : CAddInRegistry::StartupAddIns()) {
        CLSID clsid{};
        HRESULT hr = CComRuntime::CLSIDFromProgID(progId, &clsid);
        CComPtr<IDTExtensibility2> addIn;
        if (SUCCEEDED(hr))
            hr = CComRuntime::CoCreateInstance(clsid, nullptr, IID_IDTExtensibility2, addIn.ReceiveVoid());
        if (SUCCEEDED(hr))
            hr = addIn->OnConnection(m_application.Get(), ext_cm_Startup, m_services.Get());
        if (FAILED(hr)) {
            LOG(WARNING) << "The add-in " << progId << " cannot be loaded (0x" << std::hex << static_cast<unsigned>(hr)
                         << ").";
            continue;
        }
        connected.push_back(LoadedAddIn{progId, addIn});
    }
    for (LoadedAddIn& addIn : connected) {
        addIn.Object->OnStartupComplete();
        m_addIns.push_back(std::move(addIn));
    }
    return connected.size();
}

void CScriptedHost::Shutdown()
{
    for (LoadedAddIn& addIn : m_addIns)
        addIn.Object->OnBeginShutdown();
    for (LoadedAddIn& addIn : m_addIns)
        addIn.Object->OnDisconnection(ext_dm_HostShutdown);
    m_addIns.clear();
}

void CScriptedHost::RemoveAddIns()
{
    for (LoadedAddIn& addIn : m_addIns)
        addIn.Object->OnDisconnection(ext_dm_UserClosed);
    m_addIns.clear();
}
