#pragma once

#include "framework/com/ComPtr.h"
#include "slidewire/host/IAddInServices.h"
#include "slidewire/host/IDTExtensibility2.h"
#include "slidewire/scripted/ScriptedApplication.h"

#include <string>
#include <vector>

// Loads and drives add-ins as the presentation program does: at its start
// every add-in of the registry's add-in list with load behaviour 3 is
// created by its ProgID through the component runtime and connected
// (OnConnection with ext_cm_Startup, then OnStartupComplete); at its end
// each gets OnBeginShutdown, then OnDisconnection(ext_dm_HostShutdown), and
// is released. services, when given, is the add-in instance object handed to
// OnConnection, through which the add-ins reach the test's clock, process
// list and forms; without it they use the platform's.
class CScriptedHost
{
public:
    explicit CScriptedHost(CComPtr<CScriptedApplication> application, CComPtr<IAddInServices> services = {});
    ~CScriptedHost();
    CScriptedHost(const CScriptedHost&) = delete;
    CScriptedHost& operator=(const CScriptedHost&) = delete;

    // Loads the add-ins; returns how many were connected.
    std::size_t LoadAddIns();
    // The host ends.
    void Shutdown();
    // The user removes every add-in (OnDisconnection with ext_dm_UserClosed).
    void RemoveAddIns();

    std::size_t AddInCount() const { return m_addIns.size(); }
    const std::string& ProgIdAt(std::size_t index) const { return m_addIns[index].ProgId; }
    // The add-in's own object, for its dispatch interface.
    CComPtr<IDTExtensibility2> AddInAt(std::size_t index) const { return m_addIns[index].Object; }
    CScriptedApplication& Application() { return *m_application.Get(); }

private:
    struct LoadedAddIn
    {
        std::string ProgId;
        CComPtr<IDTExtensibility2> Object;
    };

    CComPtr<CScriptedApplication> m_application;
    CComPtr<IAddInServices> m_services;
    std::vector<LoadedAddIn> m_addIns;
};
