// The add-in library Slidewire.so: the class "Slidewire.Connect" and the four
// component exports. Registering writes the class into the component
// registry and the add-in into the presentation program's add-in list
// (loaded at the host's start); unregistering removes both.
#include "framework/com/ComExports.h"
#include "framework/com/ComModule.h"
#include "framework/com/ComRegistration.h"
#include "framework/com/ComRuntime.h"
#include "framework/com/ReturnIfFailed.h"
#include "slidewire/Connect.h"
#include "slidewire/host/AddInRegistry.h"

namespace {

const bool g_connectClassAdded = [] {
    CComModule::Instance().AddClass(CConnect::CLASS_ID, [](const IID& iid, void** object) {
        auto* connect = new CConnect();
        HRESULT hr = connect->QueryInterface(iid, object);
        connect->Release();
        return hr;
    });
    return true;
}();

std::string ThisLibrary()
{
    return CComRuntime::ModulePathOf(reinterpret_cast<const void*>(&ThisLibrary));
}

CAddInRegistry::Entry AddInEntry()
{
    CAddInRegistry::Entry entry;
    entry.ProgId = CConnect::PROG_ID;
    entry.FriendlyName = "Slidewire";
    entry.Description = "Slidewire";
    entry.LoadBehavior = CAddInRegistry::LOAD_AT_STARTUP;
    return entry;
}

} // namespace

COM_EXPORT HRESULT DllRegisterServer()
{
    ComClassRegistration entry;
    entry.Clsid = CConnect::CLASS_ID;
    entry.ProgId = CConnect::PROG_ID;
    entry.TypeName = CConnect::PROG_ID;
    entry.LibraryPath = ThisLibrary();
    if (entry.LibraryPath.empty())
        return SELFREG_E_CLASS;
    RETURN_IF_FAILED(CComRegistration::RegisterClass(entry), SELFREG_E_CLASS);
    return CAddInRegistry::Register(AddInEntry()) ? S_OK : E_FAIL;
}

COM_EXPORT HRESULT DllUnregisterServer()
{
    const bool addInRemoved = CAddInRegistry::Unregister(CConnect::PROG_ID);
    RETURN_IF_FAILED(CComRegistration::UnregisterClass(CConnect::CLASS_ID, CConnect::PROG_ID), SELFREG_E_CLASS);
    return addInRemoved ? S_OK : E_FAIL;
}

COM_EXPORT HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object)
{
    return CComModule::Instance().GetClassObject(clsid, iid, object);
}

COM_EXPORT HRESULT DllCanUnloadNow()
{
    return CComModule::Instance().CanUnloadNow();
}
