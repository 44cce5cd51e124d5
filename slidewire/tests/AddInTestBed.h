#pragma once

#include "framework/com/ComPtr.h"
#include "framework/com/Variant.h"
#include "slidewire/scripted/ManualServices.h"
#include "slidewire/scripted/ScriptedApplication.h"
#include "slidewire/scripted/ScriptedHost.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempTree.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The add-in as a presentation program meets it: Slidewire.so registered in
// a registry file of the test's own and loaded from its add-in list by the
// scripted host, with the test's manual clock, process list and forms, and a
// private runtime folder of its own (so its picture folder is the test's).
class CAddInTestBed
{
public:
    CAddInTestBed();
    ~CAddInTestBed();
    CAddInTestBed(const CAddInTestBed&) = delete;
    CAddInTestBed& operator=(const CAddInTestBed&) = delete;

    static std::string LibraryPath();
    // Calls the library's DllRegisterServer (DllUnregisterServer), as regsvr does.
    static HRESULT CallExport(const char* name);

    // Registers the add-in and lets the host load its add-ins; true when
    // exactly one was connected.
    bool Start();
    void Shutdown();

    CScriptedApplication& App() { return *m_application.Get(); }
    ScriptedModel& Model() { return m_application->Model(); }
    CManualServices& Services() { return *m_services.Get(); }
    CScriptedHost& Host() { return *m_host; }
    std::string PictureFolder() const;
    const CTempTree& Tree() const { return m_tree; }

    // Adds a slide: its title placeholder (when given) first, then text boxes.
    ScriptedSlide& AddSlide(const std::optional<std::string>& title, const std::vector<std::string>& texts = {});

    // Calls a member of the loaded add-in's dispatch interface by name.
    HRESULT Invoke(const std::string& name, std::uint16_t flags, std::vector<CVariant> args, CVariant* result);

private:
    CTempTree m_tree;
    CScopedEnv m_registryFile;
    CScopedEnv m_runtimeFolder;
    CComPtr<CScriptedApplication> m_application;
    CComPtr<CManualServices> m_services;
    std::unique_ptr<CScriptedHost> m_host;
};
