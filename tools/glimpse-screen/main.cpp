// glimpse-screen: checks the capture control's view of the X display.
//
//   glimpse-screen read [--no-shm] <x> <y> <w> <h> <out.ppm>
//       Opens the screen surface on $DISPLAY, reads that rectangle of the
//       capture screen (through MIT-SHM, or GetImage with --no-shm) and
//       writes it as a binary PPM, each component scaled x 255 / max.
//       Exit 0; 2 when the surface does not open (its error text, or "open
//       failed", on standard error); 1 for a wrong command line or output.
//   glimpse-screen hook <ms>
//       Installs the Flarebox hook on a message queue and prints what it
//       posts for that many milliseconds, one line a message:
//       "drawrect <left> <top> <right> <bottom>" or "mouse <x> <y> <buttons>".
//       Exit 0; 3 when SetHook fails.
#include "glimpse/capture/CaptureMessages.h"
#include "glimpse/capture/CustomEvents.h"
#include "glimpse/capture/ScreenSurface.h"
#include "glimpse/capture/X11ScreenBackend.h"

#include "glimpse/core/FrameCodec.h"
#include "glimpse/core/LittleEndian.h"
#include "glimpse/core/MonotonicClock.h"
#include "glimpse/core/StreamBuffer.h"

#include "framework/window/ThreadMessageQueue.h"
#include "framework/window/flarebox/Flarebox.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int EXIT_USAGE = 1;
constexpr int EXIT_OPEN_FAILED = 2;
constexpr int EXIT_NO_HOOK = 3;

// Keeps the surface's error text; the tool delivers no records.
class CToolHost final : public ISurfaceHost
{
public:
    void Deliver(CStreamBuffer* holder) override
    {
        if (holder != nullptr)
            holder->Release();
    }
    void SetLastError(std::string_view text) override { m_lastError = text; }
    const std::string& LastError() const { return m_lastError; }

private:
    std::string m_lastError;
};

bool ParseInt(std::string_view text, int& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

int Usage()
{
    std::fputs("usage: glimpse-screen read [--no-shm] <x> <y> <w> <h> <out.ppm>\n"
               "       glimpse-screen hook <ms>\n",
               stderr);
    return EXIT_USAGE;
}

std::uint8_t Scaled(std::uint32_t pixel, std::uint8_t shift, std::uint16_t max)
{
    return static_cast<std::uint8_t>(((pixel >> shift) & max) * 255u / max);
}

bool WritePpm(const std::string& path, const CScreenSurface& surface, const ScreenRect& rect)
{
    const PixelFormat& format = surface.LocalFormat();
    const std::size_t pixelBytes = format.bitsPerPixel / 8u;
    const std::span<const std::uint8_t> live = surface.LiveBuffer();
    std::string data = "P6\n" + std::to_string(rect.Width()) + " " + std::to_string(rect.Height()) + "\n255\n";
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            const std::uint8_t* at = live.data() + static_cast<std::size_t>(y) * surface.RowBytes() +
                                     static_cast<std::size_t>(x) * pixelBytes;
            std::uint32_t pixel = 0;
            for (std::size_t i = 0; i < pixelBytes; ++i)
                pixel |= std::uint32_t{at[i]} << (8 * i);
            data.push_back(static_cast<char>(Scaled(pixel, format.redShift, format.redMax)));
            data.push_back(static_cast<char>(Scaled(pixel, format.greenShift, format.greenMax)));
            data.push_back(static_cast<char>(Scaled(pixel, format.blueShift, format.blueMax)));
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(out.flush());
}

int Read(const std::vector<std::string_view>& arguments)
{
    std::size_t next = 0;
    EScreenReadPath path = EScreenReadPath::SharedMemoryFirst;
    if (next < arguments.size() && arguments[next] == "--no-shm") {
        path = EScreenReadPath::GetImageOnly;
        ++next;
    }
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    if (arguments.size() != next + 5 || !ParseInt(arguments[next], x) || !ParseInt(arguments[next + 1], y) ||
        !ParseInt(arguments[next + 2], width) || !ParseInt(arguments[next + 3], height))
        return Usage();
    const std::string output(arguments[next + 4]);

    CX11ScreenBackend backend(path);
    CFrameCodec codec;
    CToolHost host;
    CCustomEvents events(CMonotonicClock::Instance());
    CScreenSurface surface(backend, codec, host, events);
    if (!surface.Open(SSurfaceSettings{})) {
        std::fprintf(stderr, "%s\n", host.LastError().empty() ? "open failed" : host.LastError().c_str());
        return EXIT_OPEN_FAILED;
    }
    const ScreenRect rect{x, y, x + width, y + height};
    const ScreenRect screen = surface.ScreenRectangle();
    if (rect.IsEmpty() || rect.left < 0 || rect.top < 0 || rect.right > screen.right || rect.bottom > screen.bottom) {
        std::fprintf(stderr, "the rectangle is not inside the screen (%dx%d)\n", screen.right, screen.bottom);
        return EXIT_USAGE;
    }
    if (!surface.ReadRect(rect)) {
        std::fputs("the screen could not be read\n", stderr);
        return EXIT_USAGE;
    }
    if (!WritePpm(output, surface, rect)) {
        std::fprintf(stderr, "cannot write %s\n", output.c_str());
        return EXIT_USAGE;
    }
    return 0;
}

void PrintMessage(const MSG& msg, const SCaptureMessages& messages)
{
    if (msg.message == messages.drawRect) {
        std::printf("drawrect %d %d %d %d\n", FlareboxLowSigned(msg.wParam), FlareboxHighSigned(msg.wParam),
                    FlareboxLowSigned(static_cast<std::uintptr_t>(msg.lParam)),
                    FlareboxHighSigned(static_cast<std::uintptr_t>(msg.lParam)));
    } else if (msg.message == messages.mouse) {
        std::printf("mouse %d %d %u\n", FlareboxLowSigned(static_cast<std::uintptr_t>(msg.lParam)),
                    FlareboxHighSigned(static_cast<std::uintptr_t>(msg.lParam)), static_cast<unsigned>(msg.wParam));
    } else {
        return;
    }
    std::fflush(stdout);
}

int Hook(const std::vector<std::string_view>& arguments)
{
    int durationMs = 0;
    if (arguments.size() != 1 || !ParseInt(arguments[0], durationMs) || durationMs < 0)
        return Usage();
    const SCaptureMessages& messages = SCaptureMessages::Get();
    CThreadMessageQueue queue;
    if (SetHook(queue.GetSafeHwnd(), messages.drawRect, messages.copyRect, messages.mouse) == FALSE) {
        std::fputs("SetHook failed\n", stderr);
        return EXIT_NO_HOOK;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(durationMs);
    for (;;) {
        MSG msg;
        while (queue.PeekMessage(&msg, PM_REMOVE) != FALSE)
            PrintMessage(msg, messages);
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0)
            break;
        queue.Wait(static_cast<int>(left));
    }
    UnSetHook(queue.GetSafeHwnd());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string_view command = argv[1];
    const std::vector<std::string_view> arguments(argv + 2, argv + argc);
    if (command == "read")
        return Read(arguments);
    if (command == "hook")
        return Hook(arguments);
    return Usage();
}
