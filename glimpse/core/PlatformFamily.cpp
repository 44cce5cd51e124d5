#include "glimpse/core/PlatformFamily.h"

#include <atomic>

namespace {

std::atomic<CPlatformFamily::EFamily> g_platformFamily{CPlatformFamily::EFamily::Unknown};

} // namespace

void CPlatformFamily::Set(EFamily family)
{
    g_platformFamily.store(family);
}

CPlatformFamily::EFamily CPlatformFamily::Get()
{
    return g_platformFamily.load();
}
