#pragma once

#include <cstdlib>
#include <memory>

// An xcb reply or error, freed with free() when it goes.
struct SXcbFree
{
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, SXcbFree>;
