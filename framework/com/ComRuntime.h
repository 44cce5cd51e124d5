#pragma once

#include "framework/com/ComTypes.h"
#include "framework/com/Guid.h"
#include "framework/com/IUnknown.h"

#include <string>

// Creating registered components by class identifier or ProgID, in process:
// the registry names the library, which is loaded once and asked for the
// class's factory.
class CComRuntime
{
public:
    // S_OK, or CO_E_CLASSSTRING for an unknown ProgID or a malformed
    // "{...}" text (which is taken as the class identifier itself).
    static HRESULT CLSIDFromProgID(const std::string& progIdOrClsid, CLSID* clsid);
    static HRESULT ProgIDFromCLSID(const CLSID& clsid, std::string* progId);

    // REGDB_E_CLASSNOTREG for a class without a registered library; the
    // library's own result otherwise (CLASS_E_CLASSNOTAVAILABLE when it does
    // not serve the class).
    static HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, const IID& iid, void** object);

    // The absolute path of the library (or program) that contains address;
    // a component library passes the address of one of its own functions
    // to learn where it lies when it registers itself.
    static std::string ModulePathOf(const void* address);
};
