#include "lectern/publishing/LoginPassPhrase.h"

#include "lectern/publishing/EndpointSettings.h"
#include "lectern/publishing/MachineIdentity.h"

std::string CLoginPassPhrase::Build()
{
    return CMachineIdentity().BuildMachineId() + CEndpointSettings::Load().PassPhraseWord();
}
