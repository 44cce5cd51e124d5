#pragma once

#include "framework/com/ComTypes.h"
#include "framework/com/Guid.h"

#include <string>

// A component library loaded into this process. Libraries are loaded once
// per path and never unloaded: code with static destructors and toolkit
// types cannot be unloaded safely while objects of it may still exist.
class CComLibrary
{
public:
    // Loads (or finds) the library at path; nullptr with errorText filled when
    // it cannot be loaded.
    static CComLibrary* Load(const std::string& path, std::string* errorText = nullptr);

    // The exported function name, or nullptr.
    void* Export(const char* name) const;

    // Calls DllGetClassObject: the library's factory for clsid.
    HRESULT GetClassObject(const CLSID& clsid, const IID& iid, void** object) const;

    // Creates one instance of clsid through its factory.
    HRESULT CreateInstance(const CLSID& clsid, const IID& iid, void** object) const;

    const std::string& Path() const { return m_path; }

private:
    CComLibrary(std::string path, void* handle) : m_path(std::move(path)), m_handle(handle) {}

    std::string m_path;
    void* m_handle;
};
