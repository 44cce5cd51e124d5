// The live capture's cost on a busy 1080p screen, beside the bare screen
// read it stands on:
//   glimpse_capture_bench --workload
//       draws the workload on $DISPLAY until killed: eight fixed 200 x 100
//       areas redrawn at 10 Hz, the whole screen a new picture every 5 s.
//   glimpse_capture_bench --measure <seconds> <server-pid> <json>
//       runs bare, detect, full and zlib for <seconds> each and prints CPU
//       milliseconds per frame of this process plus the X server.
#include "bench/glimpse_capture/ShmReader.h"

#include "glimpse/capture/WLiveCapture.h"
#include "glimpse/capture/X11ScreenBackend.h"

#include "glimpse/core/MonotonicClock.h"
#include "glimpse/core/RecordView.h"
#include "glimpse/core/Render.h"
#include "glimpse/core/StreamBuffer.h"
#include "glimpse/core/StreamRecord.h"

#include <xcb/xcb.h>
#include <zlib.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// -- Workload ----------------------------------------------------------------

constexpr int AREA_WIDTH = 200;
constexpr int AREA_HEIGHT = 100;
constexpr int AREA_COUNT = 8;

void PaintPicture(xcb_connection_t* connection, xcb_window_t root, xcb_gcontext_t gc, int width, int height,
                  std::uint32_t seed)
{
    // A picture with structure: bands of gradients with text-like strokes.
    constexpr int STRIP_ROWS = 64;
    std::vector<std::uint32_t> strip(static_cast<std::size_t>(width) * STRIP_ROWS);
    std::mt19937 random(seed);
    for (int top = 0; top < height; top += STRIP_ROWS) {
        const int rows = std::min(STRIP_ROWS, height - top);
        const std::uint32_t base = random() & 0x00FFFFFF;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < width; ++x) {
                std::uint32_t value = base + static_cast<std::uint32_t>(x / 8) * 0x010101u;
                if ((random() & 15) == 0)
                    value = 0; // strokes
                strip[static_cast<std::size_t>(y) * width + x] = value & 0x00FFFFFF;
            }
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, gc, static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(rows), 0, static_cast<std::int16_t>(top), 0, 24,
                      static_cast<std::uint32_t>(rows * width * 4),
                      reinterpret_cast<const std::uint8_t*>(strip.data()));
    }
    xcb_flush(connection);
}

void RedrawAreas(xcb_connection_t* connection, xcb_window_t root, xcb_gcontext_t gc, int width, int height, int tick)
{
    for (int i = 0; i < AREA_COUNT; ++i) {
        const int left = (i % 4) * (width / 4) + 40;
        const int top = (i / 4) * (height / 2) + 80;
        const std::uint32_t colour = static_cast<std::uint32_t>((tick * 37 + i * 91) & 0xFF) * 0x010203u;
        xcb_change_gc(connection, gc, XCB_GC_FOREGROUND, &colour);
        const xcb_rectangle_t area{static_cast<std::int16_t>(left), static_cast<std::int16_t>(top), AREA_WIDTH,
                                   AREA_HEIGHT};
        xcb_poly_fill_rectangle(connection, root, gc, 1, &area);
        // A line of "text" that moves, so the area is no flat colour.
        const std::uint32_t ink = ~colour & 0x00FFFFFF;
        xcb_change_gc(connection, gc, XCB_GC_FOREGROUND, &ink);
        std::vector<xcb_rectangle_t> strokes;
        for (int s = 0; s < 20; ++s)
            strokes.push_back({static_cast<std::int16_t>(left + 5 + s * 9),
                               static_cast<std::int16_t>(top + 10 + (tick + s) % 70), 6, 12});
        xcb_poly_fill_rectangle(connection, root, gc, static_cast<std::uint32_t>(strokes.size()), strokes.data());
    }
    xcb_flush(connection);
}

int RunWorkload()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    xcb_create_gc(connection, gc, screen->root, 0, nullptr);
    const int width = screen->width_in_pixels;
    const int height = screen->height_in_pixels;
    const Clock::time_point start = Clock::now();
    for (int tick = 0;; ++tick) {
        if (tick % 50 == 0)
            PaintPicture(connection, screen->root, gc, width, height, static_cast<std::uint32_t>(tick));
        RedrawAreas(connection, screen->root, gc, width, height, tick);
        if (xcb_connection_has_error(connection) != 0)
            return 1;
        std::this_thread::sleep_until(start + std::chrono::milliseconds(100) * (tick + 1));
    }
}

// -- Measuring ---------------------------------------------------------------

double ProcessCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

double ServerCpuMs(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0;
    unsigned long long stime = 0;
    // Fields after the name start at 3 (state); utime is 14, stime 15.
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14)
            utime = std::stoull(field);
        if (index == 15)
            stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Counts frames and, in zlib mode, compresses each bitmap's data and adds up
// the thread CPU time of the compression alone.
class CCountingRender final : public CRender
{
public:
    explicit CCountingRender(bool compress) : m_compress(compress) {}

    int Init() override
    {
        m_running.store(1);
        return 1;
    }
    void Close() override { m_running.store(0); }
    int Receive(CStreamBuffer* holder) override
    {
        const auto block = holder->Record();
        const CRecordView view(block->Bytes());
        const auto type = static_cast<StreamRecordType>(view.Type());
        if (type == StreamRecordType::FrameEnd || type == StreamRecordType::NoChange)
            m_frames.fetch_add(1);
        if (type == StreamRecordType::Bitmap) {
            m_bitmaps.fetch_add(1);
            if (m_compress)
                Compress(view);
        }
        return 0;
    }

    long Frames() const { return m_frames.load(); }
    long Bitmaps() const { return m_bitmaps.load(); }
    double CompressMs() const { return m_compressNs.load() / 1e6; }

private:
    void Compress(const CRecordView& view)
    {
        const auto bitmap = view.Bitmap();
        if (!bitmap)
            return;
        timespec before{};
        timespec after{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &before);
        uLongf length = compressBound(static_cast<uLong>(bitmap->data.size()));
        m_out.resize(length);
        compress(m_out.data(), &length, bitmap->data.data(), static_cast<uLong>(bitmap->data.size()));
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &after);
        m_compressNs.fetch_add((after.tv_sec - before.tv_sec) * 1000000000LL + (after.tv_nsec - before.tv_nsec));
    }

    const bool m_compress;
    std::vector<std::uint8_t> m_out;
    std::atomic<long> m_frames{0};
    std::atomic<long> m_bitmaps{0};
    std::atomic<long long> m_compressNs{0};
};

struct SResult
{
    double ms = 0;       // CPU milliseconds per frame
    long frames = 0;     // frames measured
    double serverMs = 0; // the X server's part of ms
};

SResult MeasureBare(int seconds, int serverPid)
{
    CShmReader reader;
    if (!reader.Open()) {
        std::fprintf(stderr, "MIT-SHM read unavailable\n");
        std::exit(1);
    }
    const double server0 = ServerCpuMs(serverPid);
    const double cpu0 = ProcessCpuMs() + server0;
    const Clock::time_point start = Clock::now();
    long frames = 0;
    while (Clock::now() - start < std::chrono::seconds(seconds)) {
        reader.Read();
        ++frames;
        std::this_thread::sleep_until(start + std::chrono::milliseconds(100) * frames);
    }
    const double server = ServerCpuMs(serverPid) - server0;
    const double cpu = ProcessCpuMs() + server + server0 - cpu0;
    return {cpu / static_cast<double>(frames), frames, server / static_cast<double>(frames)};
}

// The capture source at 100 ms with Raw (windowIndex 3) or Hextile (0) at 32
// bits a pixel, no periodic key frame, into a counting render.
SResult MeasureCapture(int seconds, int serverPid, std::int16_t windowIndex, bool compress, double* compressMs)
{
    SCaptureParameters parameters;
    parameters.type = 1;
    parameters.windowIndex = windowIndex;
    parameters.keyFrameInterval = 32767;
    parameters.frameInterval = 100;
    parameters.colorDepth = 32;
    parameters.bmpWidth = 64;
    WLiveCapture capture(
        parameters, [] { return std::make_shared<CX11ScreenBackend>(); }, CMonotonicClock::Instance(), "/tmp/");
    CCountingRender render(compress);
    capture.AddRender(&render);
    render.Init();
    capture.SetFeedBackChanged();
    capture.Init();
    capture.Start();
    if (!capture.ThreadRunning()) {
        std::fprintf(stderr, "the capture did not start\n");
        std::exit(1);
    }
    // The first second (opening the screen, the first key frame) is left out,
    // as the bare read leaves out its opening.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double server0 = ServerCpuMs(serverPid);
    const double cpu0 = ProcessCpuMs() + server0;
    const long frames0 = render.Frames();
    const double compress0 = render.CompressMs();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double server = ServerCpuMs(serverPid) - server0;
    const double cpu = ProcessCpuMs() + server + server0 - cpu0;
    const long frames = std::max(render.Frames() - frames0, 1L);
    const double compressMsTotal = render.CompressMs() - compress0;
    capture.Stop();
    capture.Close();
    capture.RemoveRender(&render);
    if (compressMs != nullptr)
        *compressMs = compressMsTotal / static_cast<double>(frames);
    return {cpu / static_cast<double>(frames), frames, server / static_cast<double>(frames)};
}

int RunMeasure(int seconds, int serverPid, const std::string& jsonPath)
{
    const SResult bare = MeasureBare(seconds, serverPid);
    std::printf("%-8s %10.3f ms/frame  (%ld frames, X server %.3f)\n", "bare", bare.ms, bare.frames, bare.serverMs);
    std::fflush(stdout);
    const SResult detect = MeasureCapture(seconds, serverPid, 3, false, nullptr);
    std::printf("%-8s %10.3f ms/frame  (%ld frames, X server %.3f)\n", "detect", detect.ms, detect.frames,
                detect.serverMs);
    std::fflush(stdout);
    const SResult full = MeasureCapture(seconds, serverPid, 0, false, nullptr);
    std::printf("%-8s %10.3f ms/frame  (%ld frames, X server %.3f)\n", "full", full.ms, full.frames, full.serverMs);
    std::fflush(stdout);
    double zlibMs = 0;
    const SResult zlibRun = MeasureCapture(seconds, serverPid, 3, true, &zlibMs);
    std::printf("%-8s %10.3f ms/frame  (%ld frames)\n", "zlib", zlibMs, zlibRun.frames);
    const double detectRatio = detect.ms / bare.ms;
    const double fullRatio = full.ms / (bare.ms + zlibMs);
    std::printf("detect_ratio %.3f (goal <= 1.5)\nfull_ratio   %.3f (goal <= 3)\n", detectRatio, fullRatio);
    std::ofstream json(jsonPath);
    json << "{\n  \"bare_ms\": " << bare.ms << ",\n  \"detect_ms\": " << detect.ms << ",\n  \"full_ms\": " << full.ms
         << ",\n  \"zlib_ms\": " << zlibMs << ",\n  \"detect_ratio\": " << detectRatio
         << ",\n  \"full_ratio\": " << fullRatio << "\n}\n";
    return json ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--workload") == 0)
        return RunWorkload();
    if (argc == 5 && std::strcmp(argv[1], "--measure") == 0)
        return RunMeasure(std::atoi(argv[2]), std::atoi(argv[3]), argv[4]);
    std::fprintf(stderr, "usage: %s --workload | --measure <seconds> <server-pid> <json>\n", argv[0]);
    return 2;
}
