// The exports of Tapedeck.so: registration of the recorder control and its
// class object.
#include "components/TapedeckIds.h"
#include "tapedeck/TapedeckCtrl.h"

#include "framework/com/ComExports.h"
#include "framework/com/ComModule.h"
#include "framework/com/ComRegistration.h"
#include "framework/com/ComRuntime.h"
#include "framework/com/ReturnIfFailed.h"

namespace {

// OLEMISC_RECOMPOSEONRESIZE | CANTLINKINSIDE | INSIDEOUT | ACTIVATEWHENVISIBLE | SETCLIENTSITEFIRST
constexpr DWORD MISC_STATUS = 0x20191;

const bool g_classAdded = [] {
    CComModule::Instance().AddClass(CLSID_TapedeckCtrl, [](const IID& iid, void** object) {
        auto* control = new CTapedeckCtrl();
        HRESULT hr = control->QueryInterface(iid, object);
        control->Release();
        return hr;
    });
    return true;
}();

ComTypeLibRegistration TypeLib(const std::string& path)
{
    return ComTypeLibRegistration{LIBID_Tapedeck,
                                  "1.0",
                                  "Tapedeck ActiveX Control module",
                                  path,
                                  {{DIID_DTapedeck, "_DTapedeck"}, {DIID_DTapedeckEvents, "_DTapedeckEvents"}}};
}

std::string ThisLibrary()
{
    return CComRuntime::ModulePathOf(reinterpret_cast<const void*>(&TypeLib));
}

} // namespace

COM_EXPORT HRESULT DllRegisterServer()
{
    const std::string path = ThisLibrary();
    RETURN_IF_FAILED(CComRegistration::RegisterTypeLib(TypeLib(path)), SELFREG_E_TYPELIB);
    ComClassRegistration entry;
    entry.Clsid = CLSID_TapedeckCtrl;
    entry.ProgId = TAPEDECK_PROGID;
    entry.TypeName = "Tapedeck Control";
    entry.LibraryPath = path;
    entry.IsControl = true;
    entry.MiscStatus = MISC_STATUS;
    entry.TypeLib = LIBID_Tapedeck;
    RETURN_IF_FAILED(CComRegistration::RegisterClass(entry), SELFREG_E_CLASS);
    return S_OK;
}

COM_EXPORT HRESULT DllUnregisterServer()
{
    RETURN_IF_FAILED(CComRegistration::UnregisterTypeLib(TypeLib(ThisLibrary())), SELFREG_E_TYPELIB);
    RETURN_IF_FAILED(CComRegistration::UnregisterClass(CLSID_TapedeckCtrl, TAPEDECK_PROGID), SELFREG_E_CLASS);
    return S_OK;
}

COM_EXPORT HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object)
{
    return CComModule::Instance().GetClassObject(clsid, iid, object);
}

COM_EXPORT HRESULT DllCanUnloadNow()
{
    return CComModule::Instance().CanUnloadNow();
}
