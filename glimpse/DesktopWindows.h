#pragma once

#include <cstdint>
#include <functional>

// The top-level windows of the desktop: the children of the X root window,
// listed through a short-lived X connection of its own (never the toolkit's).
class CDesktopWindows
{
public:
    // Calls visit with each top-level window id; false when there is no
    // display or the query fails.
    static bool Enumerate(const std::function<void(std::uint32_t window)>& visit);
};
