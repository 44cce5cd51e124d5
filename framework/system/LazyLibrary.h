#pragma once

#include <mutex>
#include <string>

// A system library opened at its first use instead of by the loader at the
// program's start: a program that links a heavy library (and the dozens it
// pulls in) only for work done later shows its window sooner.
//
// The library stays loaded until the process ends: libraries such as
// libcurl keep threads and exit handlers that must not outlive their code.
class CLazyLibrary
{
public:
    // soname: the file name the loader looks up, e.g. "libcurl.so.4".
    explicit CLazyLibrary(std::string soname);
    CLazyLibrary(const CLazyLibrary&) = delete;
    CLazyLibrary& operator=(const CLazyLibrary&) = delete;

    // The address of a symbol of the library, or nullptr when the library
    // cannot be opened or lacks it (both logged). Safe from any thread.
    void* Symbol(const char* name);

    template <typename Function>
    Function* Get(const char* name)
    {
        return reinterpret_cast<Function*>(Symbol(name));
    }

    const std::string& Soname() const { return m_soname; }

private:
    void Open();

    const std::string m_soname;
    std::once_flag m_opened;
    void* m_handle = nullptr;
};

// Inside a definition of a library's entry point (see LazyCurl.cpp): the
// library's own function of the same name, looked up once, or nullptr.
#define TAVRO_LAZY_FUNCTION(library, name) static auto* const real = library().Get<decltype(::name)>(#name)
