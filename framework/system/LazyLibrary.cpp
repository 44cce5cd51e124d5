#include "framework/system/LazyLibrary.h"

#include <dlfcn.h>
#include <glog/logging.h>

CLazyLibrary::CLazyLibrary(std::string soname) : m_soname(std::move(soname)) {}

void CLazyLibrary::Open()
{
    // RTLD_LOCAL: the symbols are reached through this handle only, so the
    // program's own entry points of the same names never meet them.
    m_handle = ::dlopen(m_soname.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_handle == nullptr)
        LOG(ERROR) << "Cannot open " << m_soname << ": " << ::dlerror();
}

void* CLazyLibrary::Symbol(const char* name)
{
    std::call_once(m_opened, [this] { Open(); });
    if (m_handle == nullptr)
        return nullptr;
    void* symbol = ::dlsym(m_handle, name);
    if (symbol == nullptr)
        LOG(ERROR) << m_soname << " has no " << name;
    return symbol;
}
