#include "tapedeck/capture/TapedeckRecorder.h"
#include "tapedeck/capture/ITapedeckListener.h"
#include "tapedeck/tests/RecordingChecks.h"

#include "media/FragmentedMp4.h"
#include "media/tests/MediaProbe.h"
#include "tests/support/TempTree.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace {

using namespace std::chrono_literals;

const char* const CAMERA = CCaptureDeviceCatalog::VIRTUAL_CAMERA_NAME;
const char* const MICROPHONE = CCaptureDeviceCatalog::VIRTUAL_MICROPHONE_NAME;

// The virtual devices only.
CCaptureDeviceCatalog FakeCatalog()
{
    return CCaptureDeviceCatalog::FromLists({CCaptureDeviceCatalog::VirtualCamera()},
                                            {CCaptureDeviceCatalog::VirtualMicrophone()});
}

// A camera whose input ends after two seconds.
const CaptureDevice SHORT_CAMERA{"Short Camera", "lavfi", "testsrc2=size=320x240:rate=15:duration=2,realtime"};

// Takes every preview picture as it comes (as the control's window does),
// counts pictures and device errors and notes when the last picture came.
class CCountingListener final : public ITapedeckListener
{
public:
    using Clock = std::chrono::steady_clock;

    CTapedeckRecorder* Recorder = nullptr;
    std::atomic<int> Pictures{0};
    std::atomic<int> DeviceErrors{0};

    void OnPreviewFrame() override
    {
        if (Recorder && Recorder->TakePreviewFrame()) {
            m_lastPicture.store(Clock::now().time_since_epoch().count());
            ++Pictures;
        }
    }
    void OnDeviceError() override { ++DeviceErrors; }

    Clock::time_point LastPicture() const { return Clock::time_point(Clock::duration(m_lastPicture.load())); }

private:
    std::atomic<Clock::rep> m_lastPicture{0};
};

double SecondsBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

class TapedeckRecorderTest : public ::testing::Test
{
protected:
    TapedeckRecorderTest() : m_recorder(&m_listener, [this] { return m_catalog(); })
    {
        m_listener.Recorder = &m_recorder;
    }

    ~TapedeckRecorderTest() override
    {
        m_recorder.StopPreview();
        EXPECT_EQ(m_recorder.Counters().Readers(), 0);
        EXPECT_EQ(m_recorder.Counters().Frames(), 0);
        EXPECT_EQ(m_recorder.Counters().Packets(), 0);
    }

    long StartFakePreview()
    {
        m_recorder.SetDevices(CAMERA, MICROPHONE);
        return m_recorder.StartPreview();
    }

    std::function<CCaptureDeviceCatalog()> m_catalog = &FakeCatalog;
    CCountingListener m_listener;
    CTapedeckRecorder m_recorder;
    CTempTree m_tree;
};

TEST_F(TapedeckRecorderTest, PreviewPicturesArriveAtTheCamerasRateAndTheSineReadsItsLevel)
{
    ASSERT_EQ(StartFakePreview(), 0) << m_recorder.LastErrorText();
    ASSERT_TRUE(WaitFor([&] { return m_listener.Pictures > 0; }, 3s));
    const int before = m_listener.Pictures;
    std::this_thread::sleep_for(2s);
    const int pictures = m_listener.Pictures - before;
    EXPECT_GE(pictures, 26);
    EXPECT_LE(pictures, 34);

    // The sine of amplitude 1/8 peaks at 4096 of 32768: 4375 of 35000, meter
    // 4375 / 35000 x 76 = 9.
    const long level = m_recorder.AudioLevel();
    EXPECT_GE(level, 4096);
    EXPECT_LE(level, 4400);
    EXPECT_EQ(level * 76 / 35000, 9);

    EXPECT_EQ(m_recorder.StopPreview(), 0);
    EXPECT_EQ(m_recorder.AudioLevel(), 0);
    EXPECT_EQ(m_recorder.TakePreviewFrame(), nullptr);
}

TEST_F(TapedeckRecorderTest, SixSecondsWithATwoSecondPauseRecordFourSecondsOfPictureAndSound)
{
    ASSERT_EQ(StartFakePreview(), 0) << m_recorder.LastErrorText();
    const std::string path = m_tree.PathOf("video.mp4");
    m_recorder.SetOutputFile(path);
    ASSERT_EQ(m_recorder.StartRecord(), 0) << m_recorder.LastErrorText();
    std::this_thread::sleep_for(2s);
    ASSERT_EQ(m_recorder.PauseRecord(), 0);
    std::this_thread::sleep_for(2s);
    ASSERT_EQ(m_recorder.ResumeRecord(), 0);
    std::this_thread::sleep_for(2s);
    ASSERT_EQ(m_recorder.StopRecord(), 0) << m_recorder.LastErrorText();

    ExpectCameraRecording(path, 4.0);
    const VideoFacts video = ProbeVideo(path);
    EXPECT_EQ(video.width, 640);
    EXPECT_EQ(video.height, 480);
    EXPECT_EQ(video.frameRate, "15/1");
    EXPECT_FALSE(std::ifstream(path + ".part").good()) << "the file being written is gone";
}

TEST_F(TapedeckRecorderTest, CallsAreAcceptedInTheOrdersTheRecorderProgramMakesThem)
{
    const std::string good = m_tree.PathOf("video.mp4");
    const std::string missing = m_tree.PathOf("no-such-folder/video.mp4");
    struct Step
    {
        const char* what;
        std::function<long()> call;
        bool succeeds;
    };
    auto& r = m_recorder;
    const std::vector<Step> steps = {
        {"StopPreview while idle", [&] { return r.StopPreview(); }, true},
        {"StopRecord while idle", [&] { return r.StopRecord(); }, false},
        {"PauseRecord while idle", [&] { return r.PauseRecord(); }, false},
        {"StartRecord without preview",
         [&] {
             r.SetOutputFile(good);
             return r.StartRecord();
         },
         false},
        {"StartPreview with an absent camera",
         [&] {
             r.SetDevices("No Such Camera", MICROPHONE);
             return r.StartPreview();
         },
         false},
        {"the microphone runs without the camera",
         [&] { return WaitFor([&] { return r.AudioLevel() > 0; }, 3s) ? 0L : 1L; }, true},
        {"StopPreview, SetDevices, StartPreview",
         [&] {
             r.StopPreview();
             return StartFakePreview();
         },
         true},
        {"StartRecord into a missing folder",
         [&] {
             r.SetOutputFile(missing);
             return r.StartRecord();
         },
         false},
        {"StartRecord",
         [&] {
             r.SetOutputFile(good);
             return r.StartRecord();
         },
         true},
        {"StartRecord again", [&] { return r.StartRecord(); }, false},
        {"ResumeRecord while recording", [&] { return r.ResumeRecord(); }, false},
        {"PauseRecord", [&] { return r.PauseRecord(); }, true},
        {"PauseRecord again", [&] { return r.PauseRecord(); }, false},
        {"ResumeRecord", [&] { return r.ResumeRecord(); }, true},
        {"StopRecord",
         [&] {
             std::this_thread::sleep_for(1s);
             return r.StopRecord();
         },
         true},
        {"preview pictures keep coming after StopRecord",
         [&] {
             const int before = m_listener.Pictures;
             return WaitFor([&] { return m_listener.Pictures >= before + 5; }, 2s) ? 0L : 1L;
         },
         true},
        {"StopPreview", [&] { return r.StopPreview(); }, true},
        {"StopPreview again", [&] { return r.StopPreview(); }, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const long result = step.call();
        if (step.succeeds) {
            EXPECT_EQ(result, 0) << r.LastErrorText();
        } else {
            EXPECT_NE(result, 0);
            EXPECT_NE(r.LastErrorText(), "");
        }
    }
    EXPECT_NE(m_recorder.LastErrorText(), "");
    ExpectCameraRecording(good, -1);
}

TEST_F(TapedeckRecorderTest, AnInputThatEndsReportsOnceAndTheRecordingStaysPlayable)
{
    m_catalog = [] {
        CCaptureDeviceCatalog catalog = FakeCatalog();
        return CCaptureDeviceCatalog::FromLists({SHORT_CAMERA}, catalog.Microphones());
    };
    m_recorder.SetDevices(SHORT_CAMERA.name, MICROPHONE);
    ASSERT_EQ(m_recorder.StartPreview(), 0) << m_recorder.LastErrorText();
    const std::string path = m_tree.PathOf("video.mp4");
    m_recorder.SetOutputFile(path);
    const int picturesBefore = m_listener.Pictures;
    const auto startCalled = std::chrono::steady_clock::now();
    ASSERT_EQ(m_recorder.StartRecord(), 0) << m_recorder.LastErrorText();
    const auto startReturned = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitFor([&] { return m_listener.DeviceErrors > 0; }, 5s));
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(m_listener.DeviceErrors, 1);
    EXPECT_NE(m_recorder.LastErrorText().find("Short Camera"), std::string::npos) << m_recorder.LastErrorText();
    EXPECT_FALSE(m_recorder.IsPreviewing());
    EXPECT_GT(m_recorder.AudioLevel(), 0) << "the microphone goes on";

    m_recorder.StopRecord();
    EXPECT_EQ(DecodeErrors(path), "");
    // The file holds what the camera delivered after the start, however
    // late the start came after the preview and however the machine paced
    // the source: pictures at the recording time they arrived, the last one
    // a frame interval long.
    const int delivered = m_listener.Pictures - picturesBefore;
    ASSERT_GT(delivered, 0) << "the camera delivered nothing while recording";
    const auto lastPicture = m_listener.LastPicture();
    const double frame = 1.0 / CMp4Writer::FRAMES_PER_SECOND;
    const double video = StreamDuration(path, "v");
    // The listener notes a picture a little after the reader stamped its
    // arrival; a loaded machine may hold the reader between the two.
    EXPECT_GE(video, SecondsBetween(startReturned, lastPicture) + frame - 0.15);
    EXPECT_LE(video, SecondsBetween(startCalled, lastPicture) + frame + 0.1);
    EXPECT_LE(static_cast<int>(ProbeFrames(path).size()), delivered + 1);
    EXPECT_EQ(m_listener.DeviceErrors, 1);
}

TEST_F(TapedeckRecorderTest, WhileRecordingThePartFilePlaysUpToAboutTheLastSecond)
{
    ASSERT_EQ(StartFakePreview(), 0) << m_recorder.LastErrorText();
    const std::string path = m_tree.PathOf("video.mp4");
    m_recorder.SetOutputFile(path);
    ASSERT_EQ(m_recorder.StartRecord(), 0) << m_recorder.LastErrorText();
    const auto started = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(4s);
    // What a killed program leaves on disk.
    const std::string left = m_tree.PathOf("left.mp4.part");
    std::filesystem::copy_file(path + ".part", left);
    const double recorded = SecondsBetween(started, std::chrono::steady_clock::now());
    ASSERT_EQ(m_recorder.StopRecord(), 0) << m_recorder.LastErrorText();

    EXPECT_GE(StreamDuration(left, "v"), recorded - 2.0);
    EXPECT_GE(StreamDuration(left, "a"), recorded - 2.0);
    const std::string finished = m_tree.PathOf("left.mp4");
    ASSERT_EQ(CFragmentedMp4::Finish(left, finished).status, CFragmentedMp4::EFinish::Finished);
    ExpectCameraRecording(finished, -1);
}

} // namespace
