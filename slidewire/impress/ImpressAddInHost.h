#pragma once

#include "framework/com/ComPtr.h"
#include "slidewire/host/IApplication.h"
#include "slidewire/host/IDTExtensibility2.h"

#include <string>
#include <vector>

// Loads the add-ins as the presentation program does: at its start every
// add-in of the registry's add-in list with load behaviour 3 is created by
// its ProgID through the component runtime and connected (OnConnection with
// ext_cm_Startup, then OnStartupComplete, once all are connected); at its
// end each gets OnBeginShutdown, then OnDisconnection(ext_dm_HostShutdown).
// The add-ins get no services of the host: they use the platform's.
class CImpressAddInHost
{
public:
    explicit CImpressAddInHost(CComPtr<IApplication> application);
    ~CImpressAddInHost();
    CImpressAddInHost(const CImpressAddInHost&) = delete;
    CImpressAddInHost& operator=(const CImpressAddInHost&) = delete;

    // Returns how many add-ins were connected.
    std::size_t LoadAddIns();
    void Shutdown();

private:
    CComPtr<IApplication> m_application;
    std::vector<CComPtr<IDTExtensibility2>> m_addIns;
};
