#pragma once

#include <atomic>
#include <cstdint>

// The kind of course the viewers of this process asked for, 0 until a viewer
// connects: the TCP render sets it from a viewer's connect request, and it
// chooses what the title log writes (1: item lines, 2: slide entries).
// Process-wide; any thread.
extern std::atomic<std::int32_t> g_courseType;
