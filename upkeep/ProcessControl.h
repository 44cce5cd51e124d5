#pragma once

#include <string>

// Closing the program an update replaces, by the file name of its
// executable ("Lectern"). Names compare exactly: on Linux "lectern" is
// another program than "Lectern". Only processes of this user are seen, and
// never the updater itself.

// How long a process has after SIGTERM before it is killed.
inline constexpr int CLOSE_GRACE_MS = 5000;

// True when a process of that executable name runs.
bool IsProcessRunning(const std::string& exeName);

// Ends every process of that executable name: SIGTERM, then SIGKILL after
// CLOSE_GRACE_MS. 1 when at least one was ended, else 0.
int KillProcessByName(const std::string& exeName);
