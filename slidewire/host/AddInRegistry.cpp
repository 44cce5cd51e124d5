#include "slidewire/host/AddInRegistry.h"

#include "framework/system/Registry.h"

std::string CAddInRegistry::KeyOf(const std::string& progId)
{
    return std::string(ADDINS_KEY) + "\\" + progId;
}

bool CAddInRegistry::Register(const Entry& entry)
{
    if (entry.ProgId.empty() || entry.ProgId.find('\\') != std::string::npos)
        return false;
    CRegistry registry;
    const std::string key = KeyOf(entry.ProgId);
    return registry.SetString(key, "FriendlyName", entry.FriendlyName) &&
           registry.SetString(key, "Description", entry.Description) &&
           registry.SetDword(key, "LoadBehavior", entry.LoadBehavior);
}

bool CAddInRegistry::Unregister(const std::string& progId)
{
    if (progId.empty() || progId.find('\\') != std::string::npos)
        return false;
    return CRegistry().DeleteKeyTree(KeyOf(progId));
}

std::vector<std::string> CAddInRegistry::StartupAddIns()
{
    CRegistry registry;
    std::vector<std::string> progIds;
    for (const std::string& name : registry.EnumSubKeys(ADDINS_KEY)) {
        if (registry.GetDword(KeyOf(name), "LoadBehavior") == LOAD_AT_STARTUP)
            progIds.push_back(name);
    }
    return progIds;
}
