// The capture control library Glimpse.so: its start when it is loaded and
// the four exports hosts look up by name. Nothing else is visible.
#include "glimpse/GlimpseModule.h"

#include "framework/com/ComExports.h"
#include "framework/com/ComModule.h"
#include "framework/com/ComRuntime.h"

namespace {

std::string ThisLibrary()
{
    return CComRuntime::ModulePathOf(reinterpret_cast<const void*>(&ThisLibrary));
}

// Runs when the library is loaded, before any control exists.
__attribute__((constructor)) void StartGlimpseModule()
{
    CGlimpseModule::Start();
    CGlimpseModule::AddClasses();
}

} // namespace

COM_EXPORT HRESULT DllRegisterServer()
{
    return CGlimpseModule::Register(ThisLibrary());
}

COM_EXPORT HRESULT DllUnregisterServer()
{
    return CGlimpseModule::Unregister(ThisLibrary());
}

COM_EXPORT HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object)
{
    return CComModule::Instance().GetClassObject(clsid, iid, object);
}

COM_EXPORT HRESULT DllCanUnloadNow()
{
    return CComModule::Instance().CanUnloadNow();
}
