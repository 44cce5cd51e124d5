#include "slidewire/impress/ImpressAddInHost.h"

#include "framework/com/ComRuntime.h"
#include "slidewire/host/AddInRegistry.h"

#include <glog/logging.h>

CImpressAddInHost::CImpressAddInHost(CComPtr<IApplication> application) : m_application(std::move(application)) {}

CImpressAddInHost::~CImpressAddInHost()
{
    Shutdown();
}

std::size_t CImpressAddInHost::LoadAddIns()
{
    std::vector<CComPtr<IDTExtensibility2>> connected;
    for (const std::string& progId : CAddInRegistry::StartupAddIns()) {
        CLSID clsid{};
        HRESULT hr = CComRuntime::CLSIDFromProgID(progId, &clsid);
        CComPtr<IDTExtensibility2> addIn;
        if (SUCCEEDED(hr))
            hr = CComRuntime::CoCreateInstance(clsid, nullptr, IID_IDTExtensibility2, addIn.ReceiveVoid());
        if (SUCCEEDED(hr))
            hr = addIn->OnConnection(m_application.Get(), ext_cm_Startup, nullptr);
        if (FAILED(hr)) {
            LOG(WARNING) << "The add-in " << progId << " cannot be loaded (0x" << std::hex << static_cast<unsigned>(hr)
                         << ").";
            continue;
        }
        connected.push_back(addIn);
    }
    for (CComPtr<IDTExtensibility2>& addIn : connected) {
        addIn->OnStartupComplete();
        m_addIns.push_back(std::move(addIn));
    }
    return m_addIns.size();
}

void CImpressAddInHost::Shutdown()
{
    for (CComPtr<IDTExtensibility2>& addIn : m_addIns)
        addIn->OnBeginShutdown();
    for (CComPtr<IDTExtensibility2>& addIn : m_addIns)
        addIn->OnDisconnection(ext_dm_HostShutdown);
    m_addIns.clear();
}
