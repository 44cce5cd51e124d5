// regsvr [/s] [/u] <library>
//
// Registers (or with /u unregisters) a component library by calling its
// DllRegisterServer (DllUnregisterServer) and keeps the library's record
// (CComLibraryRecord) in step. Prints the outcome unless /s is
// given. Exits 0 on success, 1 on a usage error, 3 when the library cannot be
// loaded, 4 when it lacks the export, 5 when the call fails.
#include "framework/com/ComExports.h"
#include "framework/com/ComLibrary.h"
#include "framework/com/ComLibraryRecord.h"
#include "framework/system/AsciiText.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

enum ExitCode
{
    EXIT_OK = 0,
    EXIT_USAGE = 1,
    EXIT_LOAD_FAILED = 3,
    EXIT_NO_EXPORT = 4,
    EXIT_CALL_FAILED = 5,
};

bool IsOption(const char* argument, const char* name)
{
    return (argument[0] == '/' || argument[0] == '-') && CAsciiText::EqualsNoCase(argument + 1, name);
}

} // namespace

int main(int argc, char** argv)
{
    bool silent = false;
    bool unregister = false;
    std::string library;
    for (int i = 1; i < argc; ++i) {
        if (IsOption(argv[i], "s"))
            silent = true;
        else if (IsOption(argv[i], "u"))
            unregister = true;
        else if (library.empty())
            library = argv[i];
        else
            library.clear(), i = argc;
    }
    if (library.empty()) {
        std::fprintf(stderr, "usage: regsvr [/s] [/u] <library>\n");
        return EXIT_USAGE;
    }
    char resolved[PATH_MAX];
    std::string path = ::realpath(library.c_str(), resolved) != nullptr ? resolved : library;

    std::string error;
    CComLibrary* loaded = CComLibrary::Load(path, &error);
    if (loaded == nullptr) {
        if (!silent)
            std::printf("LoadLibrary(\"%s\") failed: %s\n", library.c_str(), error.c_str());
        return EXIT_LOAD_FAILED;
    }
    const char* exportName = unregister ? DLL_UNREGISTER_SERVER : DLL_REGISTER_SERVER;
    auto entry = reinterpret_cast<DllRegisterServerFunction>(loaded->Export(exportName));
    if (entry == nullptr) {
        if (!silent)
            std::printf("%s was loaded, but the %s entry point was not found.\n", library.c_str(), exportName);
        return EXIT_NO_EXPORT;
    }
    HRESULT hr = entry();
    if (FAILED(hr)) {
        if (!silent)
            std::printf("%s in %s failed. Return code was: 0x%08X\n", exportName, library.c_str(),
                        static_cast<unsigned>(hr));
        return EXIT_CALL_FAILED;
    }
    // The record lets a host that registers on every start skip this library
    // while it stays unchanged; a record that cannot be written only costs
    // that host a registration run.
    if (unregister)
        CComLibraryRecord::Forget(path);
    else
        CComLibraryRecord::Record(path);
    if (!silent)
        std::printf("%s in %s succeeded.\n", exportName, library.c_str());
    return EXIT_OK;
}
