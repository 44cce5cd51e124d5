#include "framework/com/ComLibrary.h"

#include "framework/com/ComExports.h"
#include "framework/com/ComPtr.h"
#include "framework/com/IClassFactory.h"
#include "framework/com/ReturnIfFailed.h"

#include <dlfcn.h>
#include <map>
#include <memory>
#include <mutex>

namespace {

std::mutex g_librariesLock; // guards Libraries()

std::map<std::string, std::unique_ptr<CComLibrary>>& Libraries()
{
    static std::map<std::string, std::unique_ptr<CComLibrary>> libraries;
    return libraries;
}

} // namespace

CComLibrary* CComLibrary::Load(const std::string& path, std::string* errorText)
{
    std::lock_guard<std::mutex> guard(g_librariesLock);
    auto found = Libraries().find(path);
    if (found != Libraries().end())
        return found->second.get();

    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        if (errorText != nullptr) {
            const char* error = ::dlerror();
            *errorText = error ? error : "cannot load " + path;
        }
        return nullptr;
    }
    auto library = std::unique_ptr<CComLibrary>(new CComLibrary(path, handle));
    CComLibrary* result = library.get();
    Libraries().emplace(path, std::move(library));
    return result;
}

void* CComLibrary::Export(const char* name) const
{
    return ::dlsym(m_handle, name);
}

HRESULT CComLibrary::GetClassObject(const CLSID& clsid, const IID& iid, void** object) const
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    auto getClassObject = reinterpret_cast<DllGetClassObjectFunction>(Export(DLL_GET_CLASS_OBJECT));
    if (getClassObject == nullptr)
        return CLASS_E_CLASSNOTAVAILABLE;
    return getClassObject(clsid, iid, object);
}

HRESULT CComLibrary::CreateInstance(const CLSID& clsid, const IID& iid, void** object) const
{
    CComPtr<IClassFactory> factory;
    RETURN_IF_FAILED(GetClassObject(clsid, IID_IClassFactory, factory.ReceiveVoid()));
    return factory->CreateInstance(nullptr, iid, object);
}
