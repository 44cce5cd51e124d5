#include "publishing/LoginPassPhrase.h"

#include "publishing/EndpointSettings.h"
#include "publishing/MachineIdentity.h"

std::string CLoginPassPhrase::Build()
{
    return Join(CMachineIdentity().BuildMachineId(), CEndpointSettings::Load().PassPhraseWord());
}

std::string CLoginPassPhrase::Join(const std::string& machineId, const std::string& word)
{
    return machineId + word;
}
