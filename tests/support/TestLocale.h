#pragma once

// Switches the process to a German locale (decimal comma), compiling it into
// a private folder when the system has not installed it, so tests can show
// that file, command-line and wire texts do not follow the user's locale.
// Returns false when no such locale can be had. RestoreCLocale undoes it.
bool UseCommaDecimalLocale();
void RestoreCLocale();
