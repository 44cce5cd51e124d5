#include "media/FrameTimeline.h"
#include "media/RecordingClock.h"

#include "media/tests/FakeRecorderClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Capture
{
    std::int64_t advanceMs; // clock movement before this capture
    bool pauseBefore = false;
    bool resumeBefore = false;
};

struct Encoded
{
    std::int64_t pts;
    bool keyFrame;
    bool operator==(const Encoded&) const = default;
};

// Runs captures through the recording clock and the timeline the way the
// capture thread does and returns what was encoded.
std::vector<Encoded> RunCaptures(CFakeRecorderClock& clock, CRecordingClock& recording, CFrameTimeline& timeline,
                                 const std::vector<Capture>& captures)
{
    std::vector<Encoded> encoded;
    for (const Capture& capture : captures) {
        if (capture.pauseBefore)
            recording.Pause();
        clock.AdvanceMs(capture.advanceMs);
        if (capture.resumeBefore)
            recording.Resume();
        CFrameTimeline::Decision decision = timeline.Next(recording.RecordedMs());
        if (decision.encode)
            encoded.push_back({decision.pts, decision.keyFrame});
    }
    return encoded;
}

class FrameTimelineTest : public ::testing::Test
{
protected:
    void StartRecording()
    {
        m_recording.Start();
        m_timeline.Reset();
    }

    CFakeRecorderClock m_clock;
    CRecordingClock m_recording{m_clock};
    CFrameTimeline m_timeline{5};
};

TEST_F(FrameTimelineTest, PauseLeavesNoGapInFrameTimes)
{
    StartRecording();
    // Frames at 0, 0.2, 0.4 s; a pause of 3 s; frames 0.2 s apart again.
    const std::vector<Encoded> encoded = RunCaptures(
        m_clock, m_recording, m_timeline, {{0}, {200}, {200}, {100, true}, {3000, false, true}, {100}, {200}});
    EXPECT_EQ(encoded, (std::vector<Encoded>{{0, true}, {1, false}, {2, false}, {3, false}, {4, false}}));
    EXPECT_EQ(m_recording.RecordedMs(), 700);
}

TEST_F(FrameTimelineTest, DropsFramesThatDoNotAdvanceAndKeysEverySecond)
{
    StartRecording();
    // A stall then a burst of captures in the same instant; later a capture
    // lands in the same 1/5 s as the one before it.
    const std::vector<Encoded> encoded = RunCaptures(
        m_clock, m_recording, m_timeline, {{0}, {200}, {900}, {0}, {0}, {0}, {200}, {50}, {150}, {400}, {200}, {900}});
    // recorded ms: 0 200 1100 1100 1100 1100 1300 1350 1500 1900 2100 3000
    EXPECT_EQ(encoded, (std::vector<Encoded>{{0, true},
                                             {1, false},
                                             {6, true}, // first frame of second 1 (frame 5 was never captured)
                                             {7, false},
                                             {8, false},
                                             {10, true},
                                             {11, false},
                                             {15, true}}));
}

TEST_F(FrameTimelineTest, EveryStartBeginsAtZeroAgain)
{
    StartRecording();
    RunCaptures(m_clock, m_recording, m_timeline, {{0}, {5000}, {1000, true}});
    m_recording.Resume();
    m_clock.AdvanceMs(60000);

    StartRecording();
    const std::vector<Encoded> encoded = RunCaptures(m_clock, m_recording, m_timeline, {{0}, {200}});
    EXPECT_EQ(encoded, (std::vector<Encoded>{{0, true}, {1, false}}));
    EXPECT_EQ(m_recording.PausedMs(), 0);

    // A first frame that arrives two frame intervals late still opens the
    // recording at 0; the next keeps its own time.
    StartRecording();
    EXPECT_EQ(RunCaptures(m_clock, m_recording, m_timeline, {{420}, {200}}),
              (std::vector<Encoded>{{0, true}, {3, false}}));
}

TEST_F(FrameTimelineTest, RecordedSecondsSkipPausesAndStopAtFreeze)
{
    StartRecording();
    m_clock.AdvanceMs(1500);
    m_recording.Pause();
    m_clock.AdvanceMs(10000);
    EXPECT_EQ(m_recording.RecordedSeconds(), 1) << "a running pause is not recording time";
    m_recording.Resume();
    m_clock.AdvanceMs(600);
    EXPECT_EQ(m_recording.RecordedSeconds(), 2);
    m_recording.Freeze();
    m_clock.AdvanceMs(5000);
    EXPECT_EQ(m_recording.RecordedMs(), 2100);
}

} // namespace
