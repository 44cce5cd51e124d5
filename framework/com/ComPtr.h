#pragma once

#include "framework/com/IUnknown.h"

#include <utility>

// Holds one reference to an interface and releases it when it goes away.
template <typename T>
class CComPtr
{
public:
    CComPtr() = default;
    CComPtr(T* pointer) : m_pointer(pointer)
    {
        if (m_pointer)
            m_pointer->AddRef();
    }
    CComPtr(const CComPtr& other) : CComPtr(other.m_pointer) {}
    CComPtr(CComPtr&& other) noexcept : m_pointer(std::exchange(other.m_pointer, nullptr)) {}
    ~CComPtr() { Reset(); }

    CComPtr& operator=(CComPtr other) noexcept
    {
        std::swap(m_pointer, other.m_pointer);
        return *this;
    }

    // Takes over a reference the caller already owns (from QueryInterface or
    // a factory) without adding one.
    static CComPtr Adopt(T* pointer)
    {
        CComPtr result;
        result.m_pointer = pointer;
        return result;
    }

    void Reset()
    {
        if (m_pointer)
            std::exchange(m_pointer, nullptr)->Release();
    }

    // Releases what is held and returns the slot for an out-parameter.
    T** Receive()
    {
        Reset();
        return &m_pointer;
    }
    void** ReceiveVoid() { return reinterpret_cast<void**>(Receive()); }

    T* Get() const { return m_pointer; }
    T* operator->() const { return m_pointer; }
    explicit operator bool() const { return m_pointer != nullptr; }

    // Hands the reference to the caller.
    T* Detach() { return std::exchange(m_pointer, nullptr); }

private:
    T* m_pointer = nullptr;
};

// QueryInterface into a smart pointer.
template <typename Target, typename Source>
CComPtr<Target> ComQuery(Source* source, const IID& iid)
{
    CComPtr<Target> target;
    if (source)
        source->QueryInterface(iid, target.ReceiveVoid());
    return target;
}
