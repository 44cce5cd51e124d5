#pragma once

#include "framework/com/IUnknown.h"
#include "framework/com/Variant.h"

#include <string>
#include <vector>

// Arguments of a dispatch call, last argument first as hosts pass them.
// A property put names its value with DISPID_PROPERTYPUT.
struct DISPPARAMS
{
    std::vector<CVariant> rgvarg;
    std::vector<DISPID> rgdispidNamedArgs;
};

// Late-bound calls by member number: methods, property gets and puts.
class IDispatch : public IUnknown
{
public:
    // Looks names up ignoring case; unknown names give DISP_E_UNKNOWNNAME and
    // DISPID_UNKNOWN in their place.
    virtual HRESULT GetIDsOfNames(const std::vector<std::string>& names, std::vector<DISPID>& ids) = 0;

    // Calls member id. Arguments are coerced to the member's types; a wrong
    // count gives DISP_E_BADPARAMCOUNT, an argument that cannot be coerced
    // DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW with its index in argError.
    virtual HRESULT Invoke(DISPID id, std::uint16_t flags, DISPPARAMS& params, CVariant* result, UINT* argError) = 0;

protected:
    ~IDispatch() = default;
};

constexpr IID IID_IDispatch{0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
