#pragma once

#include "framework/com/IClassFactory.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// The classes one component library serves and the count of live objects
// and server locks that keeps it loaded. Each library has its own instance:
// the component layer is linked statically into every library with its
// symbols kept local.
class CComModule
{
public:
    using Creator = std::function<HRESULT(const IID& iid, void** object)>;

    static CComModule& Instance();

    // Makes clsid creatable through GetClassObject.
    void AddClass(const CLSID& clsid, Creator creator);

    // The class factory of clsid: S_OK, CLASS_E_CLASSNOTAVAILABLE for a class
    // the library does not serve, E_NOINTERFACE for another interface.
    HRESULT GetClassObject(const CLSID& clsid, const IID& iid, void** object);

    // S_OK when no object and no lock is left, else S_FALSE.
    HRESULT CanUnloadNow() const;

    void Lock() { ++m_locks; }
    void Unlock() { --m_locks; }
    long LockCount() const { return m_locks; }

private:
    struct ClassEntry
    {
        CLSID Clsid;
        Creator Create;
    };

    mutable std::mutex m_classesLock; // guards m_classes
    std::vector<ClassEntry> m_classes;
    std::atomic<long> m_locks{0};
};
