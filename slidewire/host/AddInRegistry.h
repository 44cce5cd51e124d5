#pragma once

#include "framework/system/MessageTypes.h"

#include <string>
#include <vector>

// The presentation program's list of add-ins in the registry: one key per
// add-in, named by its ProgID, under ADDINS_KEY, with its friendly name,
// description and load behaviour. A host loads at its start every add-in
// whose load behaviour is LOAD_AT_STARTUP.
class CAddInRegistry
{
public:
    static constexpr const char* ADDINS_KEY = "HKEY_CURRENT_USER\\Software\\Microsoft\\Office\\PowerPoint\\Addins";
    static constexpr DWORD LOAD_AT_STARTUP = 3;

    struct Entry
    {
        std::string ProgId;
        std::string FriendlyName;
        std::string Description;
        DWORD LoadBehavior = LOAD_AT_STARTUP;
    };

    // Writes (or rewrites) the add-in's key. False when the registry cannot
    // be written.
    static bool Register(const Entry& entry);
    // Removes the add-in's key; true also when it was not there.
    static bool Unregister(const std::string& progId);
    // The ProgIDs of the add-ins loaded at the host's start, in the
    // registry's order.
    static std::vector<std::string> StartupAddIns();

    static std::string KeyOf(const std::string& progId);
};
