#pragma once

#include "framework/com/ComModule.h"
#include "framework/com/IUnknown.h"

#include <atomic>

// Reference counting and identity for a component class that implements the
// given interfaces: one AddRef/Release/QueryInterface serves all of them.
// The object deletes itself when the last reference goes and keeps its
// library loaded while it lives. Derived classes answer QueryInterface for
// their interfaces through FindInterface; IID_IUnknown is answered here.
template <typename FirstInterface, typename... MoreInterfaces>
class CComObject : public FirstInterface, public MoreInterfaces...
{
public:
    CComObject() { CComModule::Instance().Lock(); }
    CComObject(const CComObject&) = delete;
    CComObject& operator=(const CComObject&) = delete;

    HRESULT QueryInterface(const IID& iid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        void* found = iid == IID_IUnknown ? Identity() : FindInterface(iid);
        *object = found;
        if (found == nullptr)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }

    ULONG AddRef() override { return ++m_references; }

    // NOTE: deletes this when the count reaches zero.
    ULONG Release() override
    {
        ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }

    // The object's one IUnknown pointer, the same whatever interface it came
    // through.
    IUnknown* Identity() { return static_cast<FirstInterface*>(this); }

protected:
    virtual ~CComObject() { CComModule::Instance().Unlock(); }

    virtual void* FindInterface(const IID& iid) = 0;

private:
    std::atomic<ULONG> m_references{1};
};
