#pragma once

#include <cstdint>

// The operating-system family the capture control library works as, fixed
// once when the library starts (the NT family on Linux). Code that behaves
// differently per family (the key injection of remote control) asks here.
// Readable from any thread.
class CPlatformFamily
{
public:
    enum class EFamily : std::uint8_t
    {
        Unknown = 0, // before the library started
        Windows9x = 1,
        NT = 2,
    };

    static void Set(EFamily family);
    static EFamily Get();
    static bool Is9x() { return Get() == EFamily::Windows9x; }
    static bool IsNT() { return Get() == EFamily::NT; }
};
