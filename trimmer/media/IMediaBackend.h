#pragma once

#include <cstdint>
#include <string>

namespace trimmer {

class IFrameSink;

// The player library as the player pair uses it: an instance and players
// made from files. A player is an opaque handle, null when there is none.
class IMediaBackend
{
public:
    using Player = void*;

    virtual ~IMediaBackend() = default;

    virtual bool CreateInstance() = 0;
    // Nothing when there is no instance.
    virtual void ReleaseInstance() = 0;
    virtual bool HasInstance() const = 0;

    // A player for the file (UTF-8 path); null without an instance.
    virtual Player OpenPlayer(const std::string& path) = 0;
    // The frames of the player go to the sink from now on.
    virtual void SetFrameSink(Player player, IFrameSink* sink) = 0;
    virtual void Play(Player player) = 0;
    virtual void SetPause(Player player, bool pause) = 0;
    virtual void SetTime(Player player, std::int64_t milliseconds) = 0;
    // -1 when unknown.
    virtual std::int64_t GetTime(Player player) = 0;
    virtual std::int64_t GetLength(Player player) = 0;
    virtual int GetState(Player player) = 0;
    // Stops the player: no frame reaches its sink after it returns.
    virtual void Stop(Player player) = 0;
    virtual void ReleasePlayer(Player player) = 0;
};

} // namespace trimmer
