#pragma once

#include <string>
#include <vector>

// Runs a program (looked up on PATH when the name has no "/") with exactly
// these arguments, no shell, standard input from /dev/null, and waits for it.
// Returns its exit status, or -1 when it could not run or was killed; its
// standard output and error go to *output when given.
int RunProgram(const std::vector<std::string>& argv, std::string* output = nullptr);
