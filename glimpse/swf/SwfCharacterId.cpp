#include "glimpse/swf/SwfCharacterId.h"

namespace {

uint16_t g_lastCharacterId = 0;

} // namespace

uint16_t NextCharacterId()
{
    return ++g_lastCharacterId;
}

void ResetCharacterIds()
{
    g_lastCharacterId = 0;
}

uint16_t LastCharacterId()
{
    return g_lastCharacterId;
}
