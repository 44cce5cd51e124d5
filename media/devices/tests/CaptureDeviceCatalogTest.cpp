#include "media/devices/CaptureDeviceCatalog.h"
#include "media/devices/CaptureDevices.h"
#include "media/devices/IDeviceProbe.h"
#include "media/devices/SystemDeviceProbe.h"

#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <linux/videodev2.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace {

using Fakes = CCaptureDeviceCatalog::EFakeDevices;

// Recorded answers of the system; a missing answer is a source that cannot
// be listed.
class CRecordedProbe final : public IDeviceProbe
{
public:
    std::optional<std::vector<V4l2NodeRecord>> Nodes;
    std::optional<std::vector<PulseSourceRecord>> Sources;
    std::optional<std::vector<AlsaHintRecord>> Hints;
    int AlsaAsked = 0;

    std::optional<std::vector<V4l2NodeRecord>> VideoNodes() override { return Nodes; }
    std::optional<std::vector<PulseSourceRecord>> PulseSources() override { return Sources; }
    std::optional<std::vector<AlsaHintRecord>> AlsaHints() override
    {
        ++AlsaAsked;
        return Hints;
    }
};

std::vector<std::string> Names(const std::vector<CaptureDevice>& devices)
{
    std::vector<std::string> names;
    for (const CaptureDevice& device : devices)
        names.push_back(device.name);
    return names;
}

// QUERYCAP answers of two identical UVC cameras (each a capture node and a
// metadata node), an old driver without device capabilities, an output-only
// node, a node that could not be opened and one without a card name.
std::vector<V4l2NodeRecord> RecordedNodes()
{
    const std::uint32_t uvc =
        V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING | V4L2_CAP_DEVICE_CAPS;
    return {
        {"/dev/video0", true, uvc, V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING, "HD Webcam: HD Webcam"},
        {"/dev/video1", true, uvc, V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING, "HD Webcam: HD Webcam"},
        {"/dev/video2", true, V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_READWRITE, 0, "Old Capture Card"},
        {"/dev/video3", true, uvc | V4L2_CAP_VIDEO_OUTPUT, V4L2_CAP_VIDEO_OUTPUT, "Encoder Output"},
        {"/dev/video4", false, 0, 0, ""},
        {"/dev/video5", true, uvc, V4L2_CAP_VIDEO_CAPTURE, ""},
        {"/dev/video6", true, uvc, V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING, "HD Webcam: HD Webcam"},
        {"/dev/video7", true, uvc, V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING, "HD Webcam: HD Webcam"},
    };
}

TEST(CaptureDeviceCatalogTest, CamerasAreTheCaptureNodesByCardNameInOrderWithDuplicates)
{
    const std::vector<CaptureDevice> cameras = CCaptureDeviceCatalog::CamerasFrom(RecordedNodes());
    EXPECT_EQ(cameras, (std::vector<CaptureDevice>{
                           {"HD Webcam: HD Webcam", "video4linux2", "/dev/video0"},
                           {"Old Capture Card", "video4linux2", "/dev/video2"},
                           {"HD Webcam: HD Webcam", "video4linux2", "/dev/video6"},
                       }));
}

TEST(CaptureDeviceCatalogTest, MicrophonesArePulseSourcesThatAreNoMonitorsByDescription)
{
    const std::vector<PulseSourceRecord> sources = {
        {"alsa_output.pci-0000_00_1f.3.analog-stereo.monitor", "Monitor of Built-in Audio", true},
        {"alsa_input.usb-Mic-00.mono-fallback", "USB Microphone", false},
        {"nameless", "", false},
        {"alsa_input.pci-0000_00_1f.3.analog-stereo", "Built-in Audio Analog Stereo", false},
        {"alsa_input.usb-Mic-01.mono-fallback", "USB Microphone", false},
    };
    EXPECT_EQ(CCaptureDeviceCatalog::PulseMicrophonesFrom(sources),
              (std::vector<CaptureDevice>{
                  {"USB Microphone", "pulse", "alsa_input.usb-Mic-00.mono-fallback"},
                  {"Built-in Audio Analog Stereo", "pulse", "alsa_input.pci-0000_00_1f.3.analog-stereo"},
                  {"USB Microphone", "pulse", "alsa_input.usb-Mic-01.mono-fallback"},
              }));
}

TEST(CaptureDeviceCatalogTest, WithoutASoundServerTheCardsCaptureDevicesOfAlsaAreListed)
{
    CRecordedProbe probe;
    probe.Nodes = std::vector<V4l2NodeRecord>{};
    probe.Hints = std::vector<AlsaHintRecord>{
        {"null", "Discard all samples (playback) or generate zero samples (capture)", ""},
        {"pulse", "PulseAudio Sound Server", ""},
        {"hw:CARD=PCH,DEV=0", "HDA Intel PCH, ALC269VC Analog\nDirect hardware device without any conversions", ""},
        {"hw:CARD=PCH,DEV=3", "HDA Intel PCH, HDMI 0\nDirect hardware device without any conversions", "Output"},
        {"hw:CARD=Mic,DEV=0", "", "Input"},
        {"hw:CARD=Mic2,DEV=0", "USB Mic\nUSB Audio", "Input"},
    };
    const CCaptureDeviceCatalog catalog = CCaptureDeviceCatalog::Enumerate(probe, Fakes::Off);
    EXPECT_EQ(probe.AlsaAsked, 1);
    EXPECT_TRUE(catalog.MicrophonesListed());
    EXPECT_EQ(catalog.Microphones(), (std::vector<CaptureDevice>{
                                         {"HDA Intel PCH, ALC269VC Analog", "alsa", "plughw:CARD=PCH,DEV=0"},
                                         {"USB Mic", "alsa", "plughw:CARD=Mic2,DEV=0"},
                                     }));

    probe.Sources = std::vector<PulseSourceRecord>{};
    EXPECT_TRUE(CCaptureDeviceCatalog::Enumerate(probe, Fakes::Off).Microphones().empty())
        << "a sound server that answers with no source is not replaced by ALSA";
    EXPECT_EQ(probe.AlsaAsked, 1);
}

TEST(CaptureDeviceCatalogTest, VirtualDevicesComeLastAndOnlyWhenTheEnvironmentSaysOne)
{
    CRecordedProbe probe;
    probe.Nodes = RecordedNodes();
    probe.Sources = std::vector<PulseSourceRecord>{{"mic", "Mic", false}};
    const CCaptureDeviceCatalog catalog = CCaptureDeviceCatalog::Enumerate(probe, Fakes::On);
    EXPECT_EQ(Names(catalog.Cameras()).back(), "Virtual Camera");
    EXPECT_EQ(Names(catalog.Microphones()), (std::vector<std::string>{"Mic", "Virtual Microphone"}));
    EXPECT_EQ(catalog.FindCamera("Virtual Camera")->url, "testsrc2=size=640x480:rate=15,realtime");
    EXPECT_EQ(catalog.FindMicrophone("Virtual Microphone")->url, "sine=frequency=440:sample_rate=48000,arealtime");
    EXPECT_EQ(catalog.FindCamera("HD Webcam: HD Webcam")->url, "/dev/video0") << "the first of equal names";
    EXPECT_FALSE(catalog.FindCamera("HD Webcam"));

    for (const auto& [value, expected] : std::vector<std::pair<const char*, Fakes>>{
             {"1", Fakes::On}, {"0", Fakes::Off}, {"true", Fakes::Off}, {"", Fakes::Off}, {nullptr, Fakes::Off}}) {
        CScopedEnv variable(CCaptureDeviceCatalog::FAKE_CAPTURE_VARIABLE);
        value ? ::setenv(CCaptureDeviceCatalog::FAKE_CAPTURE_VARIABLE, value, 1)
              : ::unsetenv(CCaptureDeviceCatalog::FAKE_CAPTURE_VARIABLE);
        EXPECT_EQ(CCaptureDeviceCatalog::FakeDevicesFromEnvironment(), expected) << (value ? value : "(unset)");
    }
}

TEST(CaptureDevicesTest, GettersAppendNamesOrFailQuietlyForAnEmptyCategory)
{
    auto probe = std::make_unique<CRecordedProbe>();
    probe->Nodes = std::vector<V4l2NodeRecord>{};
    probe->Sources = std::vector<PulseSourceRecord>{{"a", "Mic A", false}, {"b", "Mic A", false}};
    CLogCapture log;
    testing::internal::CaptureStdout();
    CaptureDevices devices(std::move(probe), Fakes::Off);
    EXPECT_EQ(devices.CreateEnumerators(), S_OK);
    std::vector<std::string> video = {"kept"};
    EXPECT_EQ(devices.GetVideoDevices(video), E_FAIL);
    EXPECT_EQ(video, std::vector<std::string>{"kept"});
    std::vector<std::string> audio = {"kept"};
    EXPECT_EQ(devices.GetAudioDevices(audio), S_FALSE);
    EXPECT_EQ(audio, (std::vector<std::string>{"kept", "Mic A", "Mic A"}));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(log.Text(google::GLOG_ERROR), "");
}

TEST(CaptureDevicesTest, ACategoryThatCannotBeListedIsReportedOnceOnOutputAndAsError)
{
    auto probe = std::make_unique<CRecordedProbe>();
    CLogCapture log;
    testing::internal::CaptureStdout();
    CaptureDevices devices(std::move(probe), Fakes::Off);
    EXPECT_EQ(devices.CreateEnumerators(), E_FAIL);
    std::vector<std::string> names;
    EXPECT_EQ(devices.GetVideoDevices(names), E_FAIL);
    EXPECT_EQ(devices.GetAudioDevices(names), E_FAIL);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "No video capture devices available\nNo audio capture devices available\n");
    EXPECT_EQ(log.Text(google::GLOG_ERROR), "No video capture devices available\nNo audio capture devices available\n");
}

// A sound server that takes the connection and never says a word.
TEST(SystemDeviceProbeTest, ASoundServerThatNeverAnswersIsGivenUpWithinThreeSeconds)
{
    CTempTree tree;
    const std::string path = tree.PathOf("native");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof(address.sun_path));
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    CScopedEnv server("PULSE_SERVER", "unix:" + path);

    CSystemDeviceProbe probe;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(probe.PulseSources());
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(3));
    EXPECT_GE(took, std::chrono::milliseconds(1900)) << "the connection was accepted, so the listing waited";
    ::close(listener);
}

} // namespace
