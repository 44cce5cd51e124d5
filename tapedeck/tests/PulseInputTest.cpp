// The real PulseAudio path: a private sound server with a sine source and an
// output whose monitor must not be taken for a microphone.
#include "media/devices/CaptureDeviceCatalog.h"
#include "media/devices/SystemDeviceProbe.h"
#include "tapedeck/capture/ITapedeckListener.h"
#include "tapedeck/capture/TapedeckRecorder.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempTree.h"
#include "tests/support/TestChildProcess.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace std::chrono_literals;

class CQuietListener final : public ITapedeckListener
{
public:
    void OnPreviewFrame() override {}
    void OnDeviceError() override {}
};

class PulseInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::chmod(m_tree.Root().c_str(), 0700);
        m_socket = m_tree.PathOf("native");
        const std::vector<std::string> environment = CTestChildProcess::EnvironmentWith(
            {"HOME=" + m_tree.Root(), "XDG_RUNTIME_DIR=" + m_tree.Root(), "XDG_CONFIG_HOME=" + m_tree.Root()});
        ASSERT_TRUE(m_server.Start({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                                    "--load=module-native-protocol-unix auth-anonymous=1 socket=" + m_socket,
                                    "--load=module-sine-source source_name=sinemic "
                                    "source_properties=device.description=SineMic",
                                    "--load=module-null-sink sink_name=speakers"},
                                   environment, m_tree.PathOf("pulseaudio.log")));
        m_address = std::make_unique<CScopedEnv>("PULSE_SERVER", "unix:" + m_socket);
        struct stat info
        {
        };
        ASSERT_TRUE(WaitFor([&] { return ::stat(m_socket.c_str(), &info) == 0; }, 10s))
            << "the sound server did not start";
    }

    CTempTree m_tree;
    std::string m_socket;
    CTestChildProcess m_server;
    std::unique_ptr<CScopedEnv> m_address;
};

TEST_F(PulseInputTest, TheSineSourceIsListedByItsDescriptionAndRecordsALevel)
{
    CSystemDeviceProbe probe;
    std::optional<std::vector<PulseSourceRecord>> sources;
    ASSERT_TRUE(WaitFor([&] { return (sources = probe.PulseSources()).has_value(); }, 10s));
    const CCaptureDeviceCatalog catalog =
        CCaptureDeviceCatalog::Enumerate(probe, CCaptureDeviceCatalog::EFakeDevices::Off);
    ASSERT_TRUE(catalog.MicrophonesListed());
    ASSERT_EQ(catalog.Microphones().size(), 1u) << "the output's monitor is no microphone";
    EXPECT_EQ(catalog.Microphones()[0], (CaptureDevice{"SineMic", "pulse", "sinemic"}));

    CQuietListener listener;
    CTapedeckRecorder recorder(&listener, [&] { return catalog; });
    recorder.SetDevices("No Camera Here", "SineMic");
    EXPECT_NE(recorder.StartPreview(), 0) << "no camera";
    EXPECT_TRUE(WaitFor([&] { return recorder.AudioLevel() > 0; }, 5s)) << "the level through the pulse input";
    recorder.StopPreview();
}

} // namespace
