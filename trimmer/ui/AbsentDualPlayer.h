#pragma once

#include "trimmer/ui/IDualPlayer.h"

namespace trimmer {

// The player pair of a program without a player library: the instance
// cannot be made, so the window shows without players and without timer;
// every call does nothing and the clock and length read 0.
class CAbsentDualPlayer final : public IDualPlayer
{
public:
    bool CreateInstance() override { return false; }
    void ReleaseInstance() override {}
    void SetPaths(const std::string&, const std::string&) override {}
    void Open() override {}
    void Start(HWND, HWND) override {}
    void Pause() override {}
    void Resume() override {}
    void SeekBoth(std::int64_t) override {}
    std::int64_t GetTime() override { return 0; }
    std::int64_t GetLength() override { return 0; }
    int GetState() override { return 0; }
    void Release() override {}
};

} // namespace trimmer
