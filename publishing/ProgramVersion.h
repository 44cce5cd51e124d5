#pragma once

#include <string>

// The version text of the running program ("%d.%d.%d"), set once at start
// before anything reports or compares it: the usage-event collector sends it
// and the update check compares the published version against it.
extern std::string g_AppVersion;
