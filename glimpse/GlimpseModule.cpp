#include "glimpse/GlimpseModule.h"

#include "glimpse/GlimpseCtrl.h"
#include "glimpse/GlimpseIds.h"
#include "glimpse/GlimpsePropPage.h"
#include "glimpse/core/PlatformFamily.h"

#include "framework/com/ComModule.h"
#include "framework/com/ComRegistration.h"
#include "framework/com/ReturnIfFailed.h"
#include "framework/window/ThreadMessageQueue.h"

#include <mutex>

namespace {

template <typename T>
HRESULT CreateObject(const IID& iid, void** object)
{
    auto* created = new T();
    const HRESULT hr = created->QueryInterface(iid, object);
    created->Release();
    return hr;
}

ComTypeLibRegistration TypeLib(const std::string& libraryPath)
{
    return ComTypeLibRegistration{
        LIBID_GLIMPSELib,
        "1.0",
        GLIMPSE_TYPELIB_HELP,
        libraryPath,
        {{DIID__DGlimpse, GLIMPSE_DISPATCH_NAME}, {DIID__DGlimpseEvents, GLIMPSE_EVENTS_NAME}}};
}

// The control's class registration, then each safe category and, once the
// category is there, the mark that the control implements it. The result is
// that of the class registration.
HRESULT RegisterControl(const std::string& libraryPath)
{
    ComClassRegistration control;
    control.Clsid = CLSID_Glimpse;
    control.ProgId = GLIMPSE_CTRL_PROGID;
    control.TypeName = GLIMPSE_CTRL_TYPE_NAME;
    control.LibraryPath = libraryPath;
    control.IsControl = true;
    control.ToolboxBitmap = GLIMPSE_TOOLBOX_BITMAP;
    control.MiscStatus = GLIMPSE_MISC_STATUS;
    control.TypeLib = LIBID_GLIMPSELib;
    RETURN_IF_FAILED(CComRegistration::RegisterClass(control));
    const struct
    {
        GUID catid;
        const char* description;
    } categories[] = {{CATID_SafeForScripting, "Controls that are safely scriptable"},
                      {CATID_SafeForInitializing, "Controls safely initializable from persistent data"}};
    for (const auto& category : categories) {
        if (SUCCEEDED(CComRegistration::RegisterCategory(category.catid, category.description)))
            CComRegistration::RegisterClassImplCategory(CLSID_Glimpse, category.catid);
    }
    return S_OK;
}

HRESULT RegisterPropertyPage(const std::string& libraryPath)
{
    ComClassRegistration page;
    page.Clsid = CLSID_GlimpsePropPage;
    page.ProgId = GLIMPSE_PROPPAGE_PROGID;
    page.TypeName = GLIMPSE_PROPPAGE_TYPE_NAME;
    page.LibraryPath = libraryPath;
    return CComRegistration::RegisterClass(page);
}

} // namespace

const std::vector<std::string>& CGlimpseModule::HookMessageNames()
{
    static const std::vector<std::string> NAMES = {
        "Flarebox.Update.DrawRect", "Flarebox.Update.CopyRect", "Flarebox.Update.Mouse",
        "Flarebox.Update.Pause",    "Flarebox.Update.Quit",     "Flarebox.Update.Custom",
    };
    return NAMES;
}

void CGlimpseModule::Start()
{
    for (const std::string& name : HookMessageNames())
        RegisterWindowMessage(name);
    CPlatformFamily::Set(CPlatformFamily::EFamily::NT);
}

void CGlimpseModule::AddClasses()
{
    static std::once_flag added;
    std::call_once(added, [] {
        CComModule::Instance().AddClass(CLSID_Glimpse, CreateObject<CGlimpseCtrl>);
        CComModule::Instance().AddClass(CLSID_GlimpsePropPage, CreateObject<CGlimpsePropPage>);
    });
}

HRESULT CGlimpseModule::Register(const std::string& libraryPath)
{
    if (libraryPath.empty())
        return SELFREG_E_TYPELIB;
    RETURN_IF_FAILED(CComRegistration::RegisterTypeLib(TypeLib(libraryPath)), SELFREG_E_TYPELIB);
    RETURN_IF_FAILED(RegisterControl(libraryPath), SELFREG_E_CLASS);
    RETURN_IF_FAILED(RegisterPropertyPage(libraryPath), SELFREG_E_CLASS);
    return S_OK;
}

HRESULT CGlimpseModule::Unregister(const std::string& libraryPath)
{
    RETURN_IF_FAILED(CComRegistration::UnregisterTypeLib(TypeLib(libraryPath)), SELFREG_E_TYPELIB);
    const bool controlRemoved = SUCCEEDED(CComRegistration::UnregisterClass(CLSID_Glimpse, GLIMPSE_CTRL_PROGID));
    const bool pageRemoved =
        SUCCEEDED(CComRegistration::UnregisterClass(CLSID_GlimpsePropPage, GLIMPSE_PROPPAGE_PROGID));
    return controlRemoved && pageRemoved ? S_OK : SELFREG_E_CLASS;
}
