#pragma once

#include "trimmer/media/IMediaBackend.h"

#include <string>
#include <vector>

struct libvlc_instance_t;

namespace trimmer {

// The players on libvlc 3. Frames are decoded into memory (32-bit RGB at the
// video's size, hardware decoding off) and handed to the player's sink on
// libvlc's thread. The instance's arguments are the blank-separated words of
// TAVRO_LIBVLC_ARGS (none when unset); libvlc's log goes to glog.
class LibVlcBackend final : public IMediaBackend
{
public:
    LibVlcBackend() = default;
    ~LibVlcBackend() override;
    LibVlcBackend(const LibVlcBackend&) = delete;
    LibVlcBackend& operator=(const LibVlcBackend&) = delete;

    // The words of the environment variable.
    static std::vector<std::string> ArgumentsFromEnvironment();

    bool CreateInstance() override;
    void ReleaseInstance() override;
    bool HasInstance() const override { return m_instance != nullptr; }

    Player OpenPlayer(const std::string& path) override;
    void SetFrameSink(Player player, IFrameSink* sink) override;
    void Play(Player player) override;
    void SetPause(Player player, bool pause) override;
    void SetTime(Player player, std::int64_t milliseconds) override;
    std::int64_t GetTime(Player player) override;
    std::int64_t GetLength(Player player) override;
    int GetState(Player player) override;
    void Stop(Player player) override;
    void ReleasePlayer(Player player) override;

private:
    libvlc_instance_t* m_instance = nullptr;
};

} // namespace trimmer
