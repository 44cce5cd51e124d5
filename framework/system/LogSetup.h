#pragma once

#include <string>

// Sets glog up for a program of the suite: INFO and above go to files named
// "<folder>/log_<date>...", every line is flushed at once, a file holds at
// most 100 MB and logging stops on a full disk. Call once per process.
class CLogSetup
{
public:
    // Creates folder (with its parents) when missing; an existing folder or a
    // failure to create it is not an error, as logging must never stop a
    // program from starting.
    static void Init(const std::string& programName, const std::string& folder);

    // Ends logging; safe to call when Init was not called.
    static void Shutdown();
};
