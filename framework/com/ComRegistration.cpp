#include "framework/com/ComRegistration.h"

#include "framework/system/Path.h"
#include "framework/system/Registry.h"

namespace {

std::string Key(const std::string& first, const std::string& second = "", const std::string& third = "",
                const std::string& fourth = "")
{
    std::string key = std::string(CComRegistration::CLASSES_ROOT) + "\\" + first;
    for (const std::string* part : {&second, &third, &fourth}) {
        if (!part->empty())
            key += "\\" + *part;
    }
    return key;
}

HRESULT Result(bool ok)
{
    return ok ? S_OK : E_FAIL;
}

} // namespace

std::string CComRegistration::ClassKey(const CLSID& clsid)
{
    return Key("CLSID", GuidToString(clsid));
}

std::string CComRegistration::ProgIdKey(const std::string& progId)
{
    return Key(progId);
}

HRESULT CComRegistration::RegisterClass(const ComClassRegistration& entry)
{
    CRegistry registry;
    const std::string classKey = ClassKey(entry.Clsid);
    const std::string clsidText = GuidToString(entry.Clsid);
    bool ok = registry.SetString(classKey, "", entry.TypeName) &&
              registry.SetString(classKey + "\\InprocServer32", "", entry.LibraryPath) &&
              registry.SetString(classKey + "\\InprocServer32", "ThreadingModel", entry.ThreadingModel);
    if (ok && !entry.ProgId.empty()) {
        ok = registry.SetString(classKey + "\\ProgID", "", entry.ProgId) &&
             registry.SetString(ProgIdKey(entry.ProgId), "", entry.TypeName) &&
             registry.SetString(ProgIdKey(entry.ProgId) + "\\CLSID", "", clsidText);
    }
    if (ok && entry.IsControl) {
        ok = registry.CreateKey(classKey + "\\Control") &&
             registry.SetString(classKey + "\\ToolboxBitmap32", "",
                                entry.LibraryPath + ", " + std::to_string(entry.ToolboxBitmap)) &&
             registry.SetString(classKey + "\\MiscStatus", "", "0") &&
             registry.SetString(classKey + "\\MiscStatus\\1", "", std::to_string(entry.MiscStatus));
    }
    if (ok && entry.TypeLib != GUID_NULL) {
        ok = registry.SetString(classKey + "\\TypeLib", "", GuidToString(entry.TypeLib)) &&
             registry.SetString(classKey + "\\Version", "", entry.TypeLibVersion);
    }
    return Result(ok);
}

HRESULT CComRegistration::UnregisterClass(const CLSID& clsid, const std::string& progId)
{
    CRegistry registry;
    bool ok = registry.DeleteKeyTree(ClassKey(clsid));
    if (!progId.empty())
        ok = registry.DeleteKeyTree(ProgIdKey(progId)) && ok;
    return Result(ok);
}

HRESULT CComRegistration::RegisterTypeLib(const ComTypeLibRegistration& entry)
{
    CRegistry registry;
    const std::string libId = GuidToString(entry.LibId);
    const std::string versionKey = Key("TypeLib", libId, entry.Version);
    bool ok = registry.SetString(versionKey, "", entry.Description) &&
              registry.SetString(versionKey + "\\0\\" + PLATFORM_KEY, "", entry.LibraryPath) &&
              registry.SetString(versionKey + "\\FLAGS", "", "0") &&
              registry.SetString(versionKey + "\\HELPDIR", "", CPath::Parent(entry.LibraryPath));
    for (const ComInterfaceRegistration& item : entry.Interfaces) {
        if (!ok)
            break;
        const std::string interfaceKey = Key("Interface", GuidToString(item.Iid));
        ok = registry.SetString(interfaceKey, "", item.Name) &&
             registry.SetString(interfaceKey + "\\ProxyStubClsid32", "", DISPATCH_PROXY_STUB) &&
             registry.SetString(interfaceKey + "\\TypeLib", "", libId) &&
             registry.SetString(interfaceKey + "\\TypeLib", "Version", entry.Version);
    }
    return Result(ok);
}

HRESULT CComRegistration::UnregisterTypeLib(const ComTypeLibRegistration& entry)
{
    CRegistry registry;
    const std::string libKey = Key("TypeLib", GuidToString(entry.LibId));
    bool ok = registry.DeleteKeyTree(libKey + "\\" + entry.Version);
    if (ok && registry.EnumSubKeys(libKey).empty())
        ok = registry.DeleteKeyTree(libKey);
    for (const ComInterfaceRegistration& item : entry.Interfaces)
        ok = registry.DeleteKeyTree(Key("Interface", GuidToString(item.Iid))) && ok;
    return Result(ok);
}

HRESULT CComRegistration::RegisterCategory(const GUID& catid, const std::string& description)
{
    CRegistry registry;
    return Result(registry.SetString(Key("Component Categories", GuidToString(catid)), "409",
                                     description.substr(0, CATEGORY_DESCRIPTION_LIMIT)));
}

HRESULT CComRegistration::RegisterClassImplCategory(const CLSID& clsid, const GUID& catid)
{
    CRegistry registry;
    return Result(registry.CreateKey(ClassKey(clsid) + "\\Implemented Categories\\" + GuidToString(catid)));
}
