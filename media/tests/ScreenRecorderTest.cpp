#include "media/ScreenRecorder.h"

#include "media/tests/FakeRecorderClock.h"
#include "media/tests/RecordingChecks.h"
#include "media/tests/StubThumbnailer.h"

#include "tests/support/TempTree.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

CaptureSource TestSource(const std::string& graph)
{
    return CaptureSource{"lavfi", graph, {}};
}

std::string XPathText(const std::string& file, const char* xpath)
{
    pugi::xml_document doc;
    if (!doc.load_file(file.c_str()))
        return "<unparsable>";
    return pugi::xpath_query(xpath).evaluate_string(doc);
}

// A NUT file of 64x48 RGB pictures in which some packets are cut short, so
// that the decoder refuses them.
bool WriteRawVideoFile(const std::string& path, const std::vector<bool>& wholePackets)
{
    AVFormatContext* context = nullptr;
    if (avformat_alloc_output_context2(&context, nullptr, "nut", path.c_str()) < 0)
        return false;
    AVStream* stream = avformat_new_stream(context, nullptr);
    AVCodecParameters* parameters = stream->codecpar;
    parameters->codec_type = AVMEDIA_TYPE_VIDEO;
    parameters->codec_id = AV_CODEC_ID_RAWVIDEO;
    parameters->codec_tag = avcodec_pix_fmt_to_codec_tag(AV_PIX_FMT_RGB24);
    parameters->format = AV_PIX_FMT_RGB24;
    parameters->width = 64;
    parameters->height = 48;
    stream->time_base = AVRational{1, 5};
    bool ok =
        avio_open(&context->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(context, nullptr) >= 0;
    for (size_t i = 0; ok && i < wholePackets.size(); ++i) {
        AVPacket* packet = av_packet_alloc();
        ok = av_new_packet(packet, wholePackets[i] ? 64 * 48 * 3 : 100) >= 0;
        if (ok) {
            std::memset(packet->data, static_cast<int>(i * 20), static_cast<size_t>(packet->size));
            packet->pts = packet->dts = static_cast<std::int64_t>(i);
            packet->duration = 1;
            packet->flags |= AV_PKT_FLAG_KEY;
            av_packet_rescale_ts(packet, AVRational{1, 5}, stream->time_base);
            ok = av_write_frame(context, packet) >= 0;
        }
        av_packet_free(&packet);
    }
    ok = ok && av_write_trailer(context) >= 0;
    avio_closep(&context->pb);
    avformat_free_context(context);
    return ok;
}

class ScreenRecorderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_tree.MakeFolder("001/Flarebox/Data");
        m_tree.MakeFolder("001/Flarebox/Images");
    }

    std::unique_ptr<CScreenRecorder> MakeRecorder(const std::string& graph, IRecorderClock* clock = nullptr)
    {
        CScreenRecorder::Environment environment;
        environment.source = TestSource(graph);
        environment.clock = clock;
        environment.thumbnailer = &m_thumbs;
        environment.listener = &m_listener;
        auto recorder = std::make_unique<CScreenRecorder>(environment);
        recorder->SetOutputFile(Output());
        recorder->SetImageDir("  " + m_tree.PathOf("001/Flarebox/Images") + " ");
        recorder->SetSlideIdBase("001_1");
        recorder->SetTitle("第一讲");
        return recorder;
    }

    std::string Output() const { return m_tree.PathOf("001/Flarebox/Data/screen.mp4"); }
    std::string XmlFile() const { return m_tree.PathOf("001/Flarebox/Data/tavroPresentation.xml"); }

    CTempTree m_tree;
    CStubThumbnailer m_thumbs;
    CRecordingListener m_listener;
};

TEST_F(ScreenRecorderTest, PausedTimeIsCutOutOfTheRecording)
{
    auto recorder = MakeRecorder("testsrc2=size=1366x768:rate=5,format=bgr0,realtime");
    ASSERT_EQ(recorder->Start(), 0);
    EXPECT_EQ(recorder->Start(), 2);
    EXPECT_EQ(recorder->Resume(), 2);
    std::this_thread::sleep_for(2s);
    ASSERT_EQ(recorder->Pause(), 0);
    EXPECT_EQ(recorder->Pause(), 2);
    EXPECT_EQ(recorder->State(), CScreenRecorder::STATE_PAUSED);
    std::this_thread::sleep_for(2s);
    ASSERT_EQ(recorder->Resume(), 0);
    std::this_thread::sleep_for(2s);
    ASSERT_EQ(recorder->Stop(), 0);
    EXPECT_EQ(recorder->Stop(), 2);

    ExpectFinishedRecording(Output(), 1366, 768, 3.6, 4.4);
    EXPECT_EQ(XPathText(XmlFile(), "string(/presentation/properties/totaltime)"), "00:00:04");
    EXPECT_EQ(XPathText(XmlFile(), "string(/presentation/properties/title)"), "第一讲");
    EXPECT_EQ(m_thumbs.Paths(), std::vector<std::string>{m_tree.PathOf("001/Flarebox/Images/screen_1.jpg")});
    EXPECT_EQ(m_listener.Events(), std::vector<std::string>{"recorderComplete:4"});
    EXPECT_TRUE(m_listener.Failures().empty());
}

TEST_F(ScreenRecorderTest, OddSizesAreCroppedAndEveryRecordingStartsAtZero)
{
    auto recorder = MakeRecorder("testsrc2=size=1365x767:rate=5,format=bgr0,realtime");
    ASSERT_EQ(recorder->Start(), 0);
    std::this_thread::sleep_for(2s);
    ASSERT_EQ(recorder->Stop(), 0);
    ExpectFinishedRecording(Output(), 1364, 766, 1.6, 2.4);

    // The same recorder again, stopped while paused: the running pause is not
    // recording time, and the second file starts at 0 like the first.
    fs::rename(Output(), m_tree.PathOf("first.mp4"));
    ASSERT_EQ(recorder->Start(), 0);
    std::this_thread::sleep_for(2s);
    ASSERT_EQ(recorder->Pause(), 0);
    std::this_thread::sleep_for(1500ms);
    ASSERT_EQ(recorder->Stop(), 0);
    ExpectFinishedRecording(Output(), 1364, 766, 1.6, 2.4);
    EXPECT_EQ(XPathText(XmlFile(), "string(/presentation/properties/totaltime)"), "00:00:02");
}

TEST_F(ScreenRecorderTest, StartFailuresLeaveNothingRunningOrWritten)
{
    const struct
    {
        const char* name;
        const char* graph;
        const char* output;
        const char* slideIdBase;
    } cases[] = {
        {"no output file", "testsrc2=size=320x240:rate=5", "", "001_1"},
        {"no slide-id base", "testsrc2=size=320x240:rate=5", "001/Flarebox/Data/screen.mp4", ""},
        {"source cannot open", "nosuchsource=size=320x240", "001/Flarebox/Data/screen.mp4", "001_1"},
        {"output folder missing", "testsrc2=size=320x240:rate=5", "002/Flarebox/Data/screen.mp4", "001_1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto recorder = MakeRecorder(c.graph);
        recorder->SetOutputFile(*c.output ? m_tree.PathOf(c.output) : std::string());
        recorder->SetSlideIdBase(c.slideIdBase);
        EXPECT_EQ(recorder->Start(), 1);
        EXPECT_EQ(recorder->State(), CScreenRecorder::STATE_IDLE);
        EXPECT_EQ(recorder->Pause(), 2);
        EXPECT_EQ(recorder->Stop(), 2);
    }
    EXPECT_TRUE(fs::is_empty(m_tree.PathOf("001/Flarebox/Data")));
    EXPECT_FALSE(fs::exists(m_tree.PathOf("002")));
}

TEST_F(ScreenRecorderTest, ASourceThatEndsIsReportedAndTheFileStillFinishes)
{
    auto recorder = MakeRecorder("testsrc2=size=320x240:rate=5:duration=1,format=bgr0,realtime");
    ASSERT_EQ(recorder->Start(), 0);
    ASSERT_TRUE(m_listener.WaitForFailure(6s));
    EXPECT_EQ(m_listener.Failures(),
              std::vector<IRecorderListener::CaptureFailure>{IRecorderListener::CaptureFailure::SOURCE_LOST});
    EXPECT_EQ(recorder->State(), CScreenRecorder::STATE_RECORDING);
    // The owner may still pause before its stop arrives; with no thread to park there is nothing to wait for.
    const auto pauseStart = std::chrono::steady_clock::now();
    EXPECT_EQ(recorder->Pause(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - pauseStart, 1s);
    ASSERT_EQ(recorder->Stop(), 0);
    // The source's second partly passes while the recorder still starts; what
    // came after the start is in the file.
    ExpectFinishedRecording(Output(), 320, 240, 0.2, 1.3);
}

TEST_F(ScreenRecorderTest, DecodeErrorsAreSkippedUntilTheyRepeat)
{
    using Failure = IRecorderListener::CaptureFailure;
    const struct
    {
        const char* name;
        std::vector<bool> wholePackets;
        Failure failure;
    } cases[] = {
        // A few bad pictures are skipped; capture goes on until the source ends.
        {"isolated errors", {true, true, false, false, true, true, true}, Failure::SOURCE_LOST},
        {"errors that keep coming",
         {true, true, false, false, false, false, false, false, false, false, false, false, false, false},
         Failure::DECODE_FAILED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = m_tree.PathOf("source.nut");
        ASSERT_TRUE(WriteRawVideoFile(source, c.wholePackets));
        CRecordingListener listener;
        CScreenRecorder::Environment environment;
        environment.source = CaptureSource{"nut", source, {}};
        environment.thumbnailer = &m_thumbs;
        environment.listener = &listener;
        CScreenRecorder recorder(environment);
        recorder.SetOutputFile(Output());
        recorder.SetSlideIdBase("001_1");

        ASSERT_EQ(recorder.Start(), 0);
        ASSERT_TRUE(listener.WaitForFailure(6s));
        EXPECT_EQ(listener.Failures(), std::vector<Failure>{c.failure});
        ASSERT_EQ(recorder.Stop(), 0);
        EXPECT_EQ(ProbeVideo(Output()).width, 64);
        fs::remove(Output());
    }
}

TEST_F(ScreenRecorderTest, EntriesFollowRecordingTimeWithoutPauses)
{
    CFakeRecorderClock clock;
    clock.SetWall(1735787045);
    auto recorder = MakeRecorder("testsrc2=size=320x240:rate=5,realtime", &clock);
    ASSERT_EQ(recorder->Start(), 0);

    clock.AdvanceMs(1999);
    EXPECT_EQ(recorder->AddPresentationSlides({"too early", ""}), 4);
    clock.AdvanceMs(1);
    EXPECT_EQ(recorder->AddPresentationSlides({"two seconds", ""}), 0);
    ASSERT_EQ(recorder->Pause(), 0);
    clock.AdvanceMs(60000);
    ASSERT_EQ(recorder->Resume(), 0);
    clock.AdvanceMs(1500);
    EXPECT_EQ(recorder->AddPresentationSlides({"after the pause", "Images/slide_7.jpg"}), 0);
    ASSERT_EQ(recorder->Stop(), 0);

    EXPECT_EQ(XPathText(XmlFile(), "string(/presentation/slides/slide[@id='2']/title)"), "two seconds");
    EXPECT_EQ(XPathText(XmlFile(), "string(/presentation/slides/slide[@id='2']/time)"), "00:00:02");
    EXPECT_EQ(XPathText(XmlFile(), "string(/presentation/slides/slide[@id='2']/slideimage)"), "Images/screen_2.jpg");
    EXPECT_EQ(XPathText(XmlFile(), "string(/presentation/slides/slide[@id='3']/time)"), "00:00:03");
    EXPECT_EQ(XPathText(XmlFile(), "string(/presentation/slides/slide[@id='3']/scormid)"), "001_1_3");
    EXPECT_EQ(XPathText(XmlFile(), "string(count(/presentation/slides/slide))"), "3");
    EXPECT_EQ(XPathText(XmlFile(), "string(/presentation/properties/totaltime)"), "00:00:03");
    EXPECT_EQ(m_thumbs.Paths().back(), m_tree.PathOf("001/Flarebox/Images/screen_2.jpg"));
}

TEST(ScreenRecorderPaths, ThePresentationFileLiesBesideTheOutput)
{
    const struct
    {
        const char* output;
        const char* presentation;
    } cases[] = {
        {"/a/b/screen.mp4", "/a/b/tavroPresentation.xml"},
        {"/screen.mp4", "/tavroPresentation.xml"},
        {"/a//b//screen.mp4", "/a//b/tavroPresentation.xml"},
        {"screen.mp4", "tavroPresentation.xml"},
    };
    for (const auto& c : cases) {
        CScreenRecorder recorder;
        recorder.SetOutputFile(c.output);
        EXPECT_EQ(recorder.XmlFile(), c.presentation) << c.output;
        EXPECT_EQ(recorder.TempFile(), std::string(c.output) + ".tmp");
    }
}

TEST(ScreenRecorderPaths, SplitsAtTheLastSeparatorOfEitherKind)
{
    const struct
    {
        const char* path;
        const char* folder;
        const char* name;
    } cases[] = {
        {"/a/b/screen.mp4", "/a/b", "screen.mp4"},
        {"C:\\a\\b/screen.mp4", "C:\\a\\b", "screen.mp4"},
        {"a/b\\screen.mp4", "a/b", "screen.mp4"},
        {"screen.mp4", "", "screen.mp4"},
    };
    for (const auto& c : cases) {
        const auto [folder, name] = CScreenRecorder::SplitPathName(c.path);
        EXPECT_EQ(folder, c.folder);
        EXPECT_EQ(name, c.name);
    }
}

} // namespace
