#pragma once

#include "framework/com/ComTypes.h"
#include "framework/com/Guid.h"

// The root of every component interface: identity by QueryInterface and a
// reference count. Every interface pointer handed out carries one reference
// that its receiver releases.
class IUnknown
{
public:
    virtual HRESULT QueryInterface(const IID& iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

constexpr IID IID_IUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
