#pragma once

#include <cstdint>

// The process-wide character-id counter. Every defining tag takes its id from
// it when it is made; the first character of a movie gets id 1. Writing a movie
// file sets the counter back to 0. The counter is not locked: movies are built
// and written on one thread at a time.
uint16_t NextCharacterId();
void ResetCharacterIds();
// The id handed out last (0 after a reset).
uint16_t LastCharacterId();
