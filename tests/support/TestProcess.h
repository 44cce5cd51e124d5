#pragma once

#include <string>
#include <vector>

// Runs a program (looked up on PATH when the name has no "/") with exactly
// these arguments, no shell, standard input from /dev/null, and waits for it.
// Returns its exit status, or -1 when it could not run or was killed; its
// standard output and error go to *output when given.
int RunProgram(const std::vector<std::string>& argv, std::string* output = nullptr);

// The environment of a program of the suite that a test starts on an X
// server: HOME is <root>/home with its data folder <root>/home/.local/share,
// the runtime folder <root>/run, the test's PATH, a UTF-8 locale, the X
// platform on display, and the sanitizers' options the test runs with.
// Callers append what their program needs besides.
std::vector<std::string> ProgramEnvironment(const std::string& root, const std::string& display);

// The entries of the test's own environment that every program it starts
// needs, whatever environment a test builds for it: the window-message
// namespace (TAVRO_IPC_NAMESPACE, so the program neither reaches nor is
// reached by the user's running programs) and the sanitizers' options.
std::vector<std::string> InheritedTestVariables();
