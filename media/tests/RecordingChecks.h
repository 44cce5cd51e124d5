#pragma once

#include "media/IRecorderListener.h"
#include "media/tests/MediaProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Remembers what the recorder reported.
class CRecordingListener final : public IRecorderListener
{
public:
    void OnCaptureFailed(CaptureFailure failure) override
    {
        std::lock_guard guard(m_lock);
        m_failures.push_back(failure);
    }
    void OnUsageEvent(const std::string& name, const std::string& description, const std::string&) override
    {
        std::lock_guard guard(m_lock);
        m_events.push_back(name + ":" + description);
    }
    std::vector<CaptureFailure> Failures() const
    {
        std::lock_guard guard(m_lock);
        return m_failures;
    }
    std::vector<std::string> Events() const
    {
        std::lock_guard guard(m_lock);
        return m_events;
    }
    // Waits (bounded) until a failure was reported.
    bool WaitForFailure(std::chrono::milliseconds limit) const
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (!Failures().empty())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

private:
    mutable std::mutex m_lock;
    std::vector<CaptureFailure> m_failures;
    std::vector<std::string> m_events;
};

// What every finished screen.mp4 must be: H.264 4:2:0 at 5 frames a second
// starting at 0, the index in front, a key frame opening every whole second,
// no temporary file left, and a clean decode.
inline void ExpectFinishedRecording(const std::string& path, int width, int height, double minSeconds,
                                    double maxSeconds)
{
    namespace fs = std::filesystem;
    ASSERT_TRUE(fs::exists(path));
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    const VideoFacts facts = ProbeVideo(path);
    EXPECT_EQ(facts.codec, "h264");
    EXPECT_EQ(facts.pixelFormat, "yuv420p");
    EXPECT_EQ(facts.width, width);
    EXPECT_EQ(facts.height, height);
    EXPECT_EQ(facts.frameRate, "5/1");
    EXPECT_DOUBLE_EQ(facts.startTime, 0.0);
    EXPECT_GE(facts.duration, minSeconds);
    EXPECT_LE(facts.duration, maxSeconds);

    const std::vector<std::string> atoms = TopLevelAtoms(path);
    const auto moov = std::find(atoms.begin(), atoms.end(), "moov");
    const auto mdat = std::find(atoms.begin(), atoms.end(), "mdat");
    EXPECT_TRUE(moov != atoms.end() && mdat != atoms.end() && moov < mdat);

    const std::vector<FrameFacts> frames = ProbeFrames(path);
    ASSERT_FALSE(frames.empty());
    int second = -1;
    for (const FrameFacts& frame : frames) {
        const int frameSecond = static_cast<int>(std::floor(frame.time + 1e-6));
        if (frameSecond != second) {
            EXPECT_TRUE(frame.keyFrame) << "first frame of second " << frameSecond << " at " << frame.time;
        }
        second = frameSecond;
    }
    EXPECT_EQ(DecodeErrors(path), "");
}
