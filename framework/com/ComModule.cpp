#include "framework/com/ComModule.h"

#include "framework/com/ComObject.h"

namespace {

// The factory handed out for one class; creates through the class's creator.
class CClassFactory final : public CComObject<IClassFactory>
{
public:
    explicit CClassFactory(CComModule::Creator creator) : m_create(std::move(creator)) {}

    HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        *object = nullptr;
        if (outer != nullptr)
            return CLASS_E_NOAGGREGATION;
        return m_create(iid, object);
    }

    HRESULT LockServer(BOOL lock) override
    {
        if (lock)
            CComModule::Instance().Lock();
        else
            CComModule::Instance().Unlock();
        return S_OK;
    }

protected:
    void* FindInterface(const IID& iid) override
    {
        return iid == IID_IClassFactory ? static_cast<IClassFactory*>(this) : nullptr;
    }

private:
    CComModule::Creator m_create;
};

} // namespace

CComModule& CComModule::Instance()
{
    static CComModule module;
    return module;
}

void CComModule::AddClass(const CLSID& clsid, Creator creator)
{
    std::lock_guard<std::mutex> guard(m_classesLock);
    m_classes.push_back(ClassEntry{clsid, std::move(creator)});
}

HRESULT CComModule::GetClassObject(const CLSID& clsid, const IID& iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    Creator creator;
    {
        std::lock_guard<std::mutex> guard(m_classesLock);
        for (const ClassEntry& entry : m_classes) {
            if (entry.Clsid == clsid)
                creator = entry.Create;
        }
    }
    if (!creator)
        return CLASS_E_CLASSNOTAVAILABLE;
    auto* factory = new CClassFactory(std::move(creator));
    HRESULT hr = factory->QueryInterface(iid, object);
    factory->Release();
    return hr;
}

HRESULT CComModule::CanUnloadNow() const
{
    return m_locks == 0 ? S_OK : S_FALSE;
}
