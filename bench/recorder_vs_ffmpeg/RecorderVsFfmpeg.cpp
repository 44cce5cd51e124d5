// Whole-program comparison: the screen recorder beside the ffmpeg command
// line, both capturing the same paced test picture for the same time with the
// same encoder settings. Prints CPU seconds (user + system) of each and the
// ratio recorder / ffmpeg.
#include "media/FragmentedMp4.h"
#include "media/ScreenRecorder.h"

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
const std::string SOURCE = "testsrc2=size=1920x1080:rate=5,format=bgr0,realtime";

struct Cost
{
    double cpuSeconds = 0;
    long minorFaults = 0; // pages the kernel had to hand out fresh
};

double CpuSeconds(const rusage& usage)
{
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

class CNoThumbnails final : public IScreenThumbnailer
{
public:
    bool CaptureScreenThumb(const std::string&) override { return false; }
};

Cost RecordWithRecorder(const std::string& folder)
{
    CNoThumbnails thumbs;
    CScreenRecorder::Environment environment;
    environment.source = CaptureSource{"lavfi", SOURCE, {}};
    environment.thumbnailer = &thumbs;
    CScreenRecorder recorder(environment);
    recorder.SetOutputFile(folder + "/screen.mp4");
    recorder.SetSlideIdBase("bench_1");

    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    if (recorder.Start() != 0) {
        std::fprintf(stderr, "the recorder did not start\n");
        std::exit(1);
    }
    std::this_thread::sleep_for(std::chrono::seconds(SECONDS));
    recorder.Stop();
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    return {CpuSeconds(after) - CpuSeconds(before), after.ru_minflt - before.ru_minflt};
}

Cost RecordWithFfmpeg(const std::string& folder)
{
    const std::string output = folder + "/ffmpeg.mp4";
    // The recorder's settings: 5 fps, gop 5, 400 kbit/s, q 10..30, qdiff 4,
    // qcompress 0.6, no B-frames, a key frame every whole second, bicubic
    // conversion to yuv420p, encoder threads chosen by the encoder (its default),
    // the encoder's delay limited as the recorder limits it for crash safety.
    std::vector<std::string> args = {"ffmpeg",
                                     "-nostdin",
                                     "-v",
                                     "error",
                                     "-y",
                                     "-f",
                                     "lavfi",
                                     "-i",
                                     SOURCE,
                                     "-t",
                                     std::to_string(SECONDS),
                                     "-sws_flags",
                                     "bicubic",
                                     "-c:v",
                                     "libx264",
                                     "-pix_fmt",
                                     "yuv420p",
                                     "-b:v",
                                     "400k",
                                     "-g",
                                     "5",
                                     "-bf",
                                     "0",
                                     "-qmin",
                                     "10",
                                     "-qmax",
                                     "30",
                                     "-qdiff",
                                     "4",
                                     "-qcomp",
                                     "0.6",
                                     "-threads",
                                     "0",
                                     "-x264-params",
                                     CFragmentedMp4::LowDelayX264Params(CVideoOutput::FRAMES_PER_SECOND),
                                     "-force_key_frames",
                                     "expr:gte(t,n_forced)",
                                     output};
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
    return {CpuSeconds(usage), usage.ru_minflt};
}

} // namespace

int main(int argc, char** argv)
{
    // Optional: the number of rounds; each round records with both, in turn,
    // so that a busy machine weighs on both alike.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    char pattern[] = "/tmp/recorder-bench-XXXXXX";
    if (!::mkdtemp(pattern))
        return 1;
    const std::string folder = pattern;
    std::vector<std::pair<Cost, Cost>> figures;
    for (int round = 0; round < rounds; ++round) {
        // Keep the recorder's progress lines out of the figures.
        std::fflush(stdout);
        const int savedStdout = ::dup(STDOUT_FILENO);
        std::freopen("/dev/null", "w", stdout);
        const Cost recorder = RecordWithRecorder(folder);
        const Cost ffmpeg = RecordWithFfmpeg(folder);
        std::fflush(stdout);
        ::dup2(savedStdout, STDOUT_FILENO);
        ::close(savedStdout);
        figures.emplace_back(recorder, ffmpeg);
    }
    std::filesystem::remove_all(folder);

    std::printf("%d s of 1920x1080 at 5 fps, %d round(s)\n", SECONDS, rounds);
    double recorderTotal = 0;
    double ffmpegTotal = 0;
    for (const auto& [recorder, ffmpeg] : figures) {
        std::printf("recorder: %.2f CPU s (%ld minor faults)   ffmpeg: %.2f CPU s (%ld minor faults)   ratio %.3f\n",
                    recorder.cpuSeconds, recorder.minorFaults, ffmpeg.cpuSeconds, ffmpeg.minorFaults,
                    ffmpeg.cpuSeconds > 0 ? recorder.cpuSeconds / ffmpeg.cpuSeconds : 0.0);
        recorderTotal += recorder.cpuSeconds;
        ffmpegTotal += ffmpeg.cpuSeconds;
    }
    std::printf("ratio recorder/ffmpeg over all rounds: %.3f\n", ffmpegTotal > 0 ? recorderTotal / ffmpegTotal : 0.0);
    return 0;
}
