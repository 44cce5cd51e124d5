#pragma once

#include "framework/com/ComTypes.h"
#include "framework/com/Guid.h"

#include <string>
#include <vector>

// What a component library writes into the registry for one of its classes.
struct ComClassRegistration
{
    CLSID Clsid;
    std::string ProgId;      // may be empty (a property page)
    std::string TypeName;    // the class key's default value
    std::string LibraryPath; // absolute path of the component library
    std::string ThreadingModel = "Apartment";
    bool IsControl = false; // writes Control, ToolboxBitmap32 and MiscStatus
    int ToolboxBitmap = 1;
    DWORD MiscStatus = 0;     // OLEMISC bits of the content aspect
    GUID TypeLib = GUID_NULL; // GUID_NULL: no TypeLib key
    std::string TypeLibVersion = "1.0";
};

// One interface a type library describes.
struct ComInterfaceRegistration
{
    IID Iid;
    std::string Name;
};

// What a library writes for its type library.
struct ComTypeLibRegistration
{
    GUID LibId;
    std::string Version = "1.0";
    std::string Description;
    std::string LibraryPath;
    std::vector<ComInterfaceRegistration> Interfaces;
};

// Writes and removes the registry entries of components, in the layout hosts
// look them up by (under HKEY_CLASSES_ROOT: CLSID, the ProgID, TypeLib,
// Interface and Component Categories). Every call returns S_OK or E_FAIL.
class CComRegistration
{
public:
    static constexpr const char* CLASSES_ROOT = "HKEY_CLASSES_ROOT";
    static constexpr const char* PLATFORM_KEY = "linux";
    // The universal marshaller of dispatch interfaces.
    static constexpr const char* DISPATCH_PROXY_STUB = "{00020420-0000-0000-C000-000000000046}";
    static constexpr size_t CATEGORY_DESCRIPTION_LIMIT = 127;

    static HRESULT RegisterClass(const ComClassRegistration& entry);
    // Removes the class key and its ProgID key.
    static HRESULT UnregisterClass(const CLSID& clsid, const std::string& progId);

    static HRESULT RegisterTypeLib(const ComTypeLibRegistration& entry);
    // Removes the type library's version key (and the library key once no
    // version is left) and its interfaces' keys.
    static HRESULT UnregisterTypeLib(const ComTypeLibRegistration& entry);

    // A component category with its description for locale 409; categories
    // are shared and stay when a class is unregistered.
    static HRESULT RegisterCategory(const GUID& catid, const std::string& description);
    static HRESULT RegisterClassImplCategory(const CLSID& clsid, const GUID& catid);

    static std::string ClassKey(const CLSID& clsid);
    static std::string ProgIdKey(const std::string& progId);
};
