#pragma once

#include "framework/com/ComTypes.h"

#include <string>
#include <vector>

// The capture control library as a whole: the classes it serves, its start
// when it is loaded, and its self-registration.
class CGlimpseModule
{
public:
    // The names of the registered messages the hook module and the capture
    // exchange, in the order they are registered at start.
    static const std::vector<std::string>& HookMessageNames();

    // What the library does when it is loaded: registers the hook messages
    // (the same numbers for the whole process) and fixes the platform family
    // to NT. No socket start-up, and the host's SIGPIPE disposition is left
    // alone: every send uses MSG_NOSIGNAL.
    static void Start();

    // Makes the control and its property page creatable through the
    // library's class factories (once; later calls do nothing).
    static void AddClasses();

    // Writes the type library, the control (with its component categories)
    // and the property page for the library at libraryPath: S_OK,
    // SELFREG_E_TYPELIB or SELFREG_E_CLASS.
    static HRESULT Register(const std::string& libraryPath);
    // Removes the type library, its interfaces and both classes; the
    // category descriptions stay. S_OK, SELFREG_E_TYPELIB or SELFREG_E_CLASS.
    static HRESULT Unregister(const std::string& libraryPath);
};
