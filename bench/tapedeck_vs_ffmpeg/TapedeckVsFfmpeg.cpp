// Whole-program comparison: the camera and microphone recorder beside the
// ffmpeg command line, both recording the virtual camera (640x480 at 15 fps)
// and microphone (a 48 kHz sine) for the same time with the same encoder
// settings. Prints CPU seconds (user + system) of each and the ratio
// recorder / ffmpeg.
#include "media/FragmentedMp4.h"
#include "tapedeck/capture/ITapedeckListener.h"
#include "tapedeck/capture/TapedeckRecorder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr int SECONDS = 20;

double CpuSeconds(const rusage& usage)
{
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

// The control's window takes each preview picture; here it is only dropped.
class CTakingListener final : public ITapedeckListener
{
public:
    CTapedeckRecorder* Recorder = nullptr;
    void OnPreviewFrame() override
    {
        if (Recorder)
            Recorder->TakePreviewFrame();
    }
    void OnDeviceError() override {}
};

double RecordWithRecorder(const std::string& folder)
{
    CTakingListener listener;
    CTapedeckRecorder recorder(&listener, [] {
        return CCaptureDeviceCatalog::FromLists({CCaptureDeviceCatalog::VirtualCamera()},
                                                {CCaptureDeviceCatalog::VirtualMicrophone()});
    });
    listener.Recorder = &recorder;
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    recorder.SetDevices(CCaptureDeviceCatalog::VIRTUAL_CAMERA_NAME, CCaptureDeviceCatalog::VIRTUAL_MICROPHONE_NAME);
    recorder.SetOutputFile(folder + "/video.mp4");
    if (recorder.StartPreview() != 0 || recorder.StartRecord() != 0) {
        std::fprintf(stderr, "the recorder did not start: %s\n", recorder.LastErrorText().c_str());
        std::exit(1);
    }
    std::this_thread::sleep_for(std::chrono::seconds(SECONDS));
    recorder.StopRecord();
    recorder.StopPreview();
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    return CpuSeconds(after) - CpuSeconds(before);
}

double RecordWithFfmpeg(const std::string& folder)
{
    // The recorder's settings: libx264 veryfast (CRF 23) in yuv420p, gop 15,
    // no B-frames, an IDR picture at every whole second; AAC-LC 96 kbit/s at
    // 48 kHz; the index in front; the encoder's delay limited as the
    // recorder limits it for crash safety.
    std::vector<std::string> args = {"ffmpeg",
                                     "-nostdin",
                                     "-v",
                                     "error",
                                     "-y",
                                     "-f",
                                     "lavfi",
                                     "-i",
                                     CCaptureDeviceCatalog::VirtualCamera().url,
                                     "-f",
                                     "lavfi",
                                     "-i",
                                     CCaptureDeviceCatalog::VirtualMicrophone().url,
                                     "-t",
                                     std::to_string(SECONDS),
                                     "-c:v",
                                     "libx264",
                                     "-preset",
                                     "veryfast",
                                     "-pix_fmt",
                                     "yuv420p",
                                     "-g",
                                     "15",
                                     "-bf",
                                     "0",
                                     "-forced-idr",
                                     "1",
                                     "-x264-params",
                                     CFragmentedMp4::LowDelayX264Params(15),
                                     "-force_key_frames",
                                     "expr:gte(t,n_forced)",
                                     "-c:a",
                                     "aac",
                                     "-b:a",
                                     "96k",
                                     "-ar",
                                     "48000",
                                     "-movflags",
                                     "+faststart",
                                     folder + "/ffmpeg.mp4"};
    const pid_t child = ::fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "ffmpeg failed\n");
        std::exit(1);
    }
    return CpuSeconds(usage);
}

} // namespace

int main(int argc, char** argv)
{
    // Optional: the number of rounds; each round records with both, in turn,
    // so that a busy machine weighs on both alike.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    char pattern[] = "/tmp/tapedeck-bench-XXXXXX";
    if (!::mkdtemp(pattern))
        return 1;
    const std::string folder = pattern;
    std::vector<std::pair<double, double>> figures;
    for (int round = 0; round < rounds; ++round) {
        // Keep the encoders' and the index mover's lines out of the figures.
        std::fflush(stdout);
        const int savedStdout = ::dup(STDOUT_FILENO);
        const int savedStderr = ::dup(STDERR_FILENO);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        const double recorder = RecordWithRecorder(folder);
        const double ffmpeg = RecordWithFfmpeg(folder);
        std::fflush(stdout);
        std::fflush(stderr);
        ::dup2(savedStdout, STDOUT_FILENO);
        ::dup2(savedStderr, STDERR_FILENO);
        ::close(savedStdout);
        ::close(savedStderr);
        figures.emplace_back(recorder, ffmpeg);
    }
    std::filesystem::remove_all(folder);

    std::printf("%d s of 640x480 at 15 fps with a 48 kHz sine, %d round(s)\n", SECONDS, rounds);
    double recorderTotal = 0;
    double ffmpegTotal = 0;
    for (const auto& [recorder, ffmpeg] : figures) {
        std::printf("recorder: %.2f CPU s   ffmpeg: %.2f CPU s   ratio %.3f\n", recorder, ffmpeg,
                    ffmpeg > 0 ? recorder / ffmpeg : 0.0);
        recorderTotal += recorder;
        ffmpegTotal += ffmpeg;
    }
    std::printf("ratio recorder/ffmpeg over all rounds: %.3f\n", ffmpegTotal > 0 ? recorderTotal / ffmpegTotal : 0.0);
    return 0;
}
