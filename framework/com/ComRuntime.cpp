#include "framework/com/ComRuntime.h"

#include "framework/com/ComLibrary.h"
#include "framework/com/ComRegistration.h"
#include "framework/system/Registry.h"

#include <glog/logging.h>

#include <climits>
#include <cstdlib>
#include <dlfcn.h>

HRESULT CComRuntime::CLSIDFromProgID(const std::string& progIdOrClsid, CLSID* clsid)
{
    if (clsid == nullptr)
        return E_POINTER;
    if (!progIdOrClsid.empty() && progIdOrClsid[0] == '{') {
        std::optional<GUID> parsed = GuidFromString(progIdOrClsid);
        if (!parsed)
            return CO_E_CLASSSTRING;
        *clsid = *parsed;
        return S_OK;
    }
    if (progIdOrClsid.empty())
        return CO_E_CLASSSTRING;
    std::optional<std::string> text = CRegistry().GetString(CComRegistration::ProgIdKey(progIdOrClsid) + "\\CLSID", "");
    std::optional<GUID> parsed = text ? GuidFromString(*text) : std::nullopt;
    if (!parsed)
        return CO_E_CLASSSTRING;
    *clsid = *parsed;
    return S_OK;
}

HRESULT CComRuntime::ProgIDFromCLSID(const CLSID& clsid, std::string* progId)
{
    if (progId == nullptr)
        return E_POINTER;
    std::optional<std::string> text = CRegistry().GetString(CComRegistration::ClassKey(clsid) + "\\ProgID", "");
    if (!text)
        return REGDB_E_CLASSNOTREG;
    *progId = *text;
    return S_OK;
}

HRESULT CComRuntime::CoCreateInstance(const CLSID& clsid, IUnknown* outer, const IID& iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (outer != nullptr)
        return CLASS_E_NOAGGREGATION;
    std::optional<std::string> path = CRegistry().GetString(CComRegistration::ClassKey(clsid) + "\\InprocServer32", "");
    if (!path || path->empty())
        return REGDB_E_CLASSNOTREG;
    std::string error;
    CComLibrary* library = CComLibrary::Load(*path, &error);
    if (library == nullptr) {
        LOG(ERROR) << "Cannot load " << *path << ": " << error;
        return REGDB_E_CLASSNOTREG;
    }
    return library->CreateInstance(clsid, iid, object);
}

std::string CComRuntime::ModulePathOf(const void* address)
{
    Dl_info info{};
    if (::dladdr(address, &info) == 0 || info.dli_fname == nullptr)
        return std::string();
    char resolved[PATH_MAX];
    return ::realpath(info.dli_fname, resolved) != nullptr ? std::string(resolved) : std::string(info.dli_fname);
}
