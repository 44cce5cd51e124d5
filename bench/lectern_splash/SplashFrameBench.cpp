// One frame of the splash, as its timer runs it, timed frame by frame: the
// spinner's turn, the rotated drawing into the frame buffer, the layered
// window's update and the repaint that carries it to the screen.
#include "lectern/app/SplashSpinner.h"
#include "lectern/app/SplashWindow.h"

#include "framework/system/FileOperation.h"
#include "framework/system/Path.h"
#include "framework/window/GuiApplication.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using Clock = std::chrono::steady_clock;

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 500;
    if (std::getenv("DISPLAY") == nullptr)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    CGuiApplication gui(argc, argv);
    const std::string picture = CPath::Join(CFileOperation().GetExeFolder(), "images", "splash.png");
    CSplashWindow splash(picture);
    if (!splash.CreateSplash()) {
        std::fprintf(stderr, "lectern_splash_bench: no splash from %s\n", picture.c_str());
        return 1;
    }
    // Shown without its timer: the frames below are the only ones drawn.
    splash.ShowWindow(SW_SHOWNA);
    CGuiApplication::ProcessPendingEvents();

    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(frames));
    for (int frame = 0; frame < frames; ++frame) {
        const Clock::time_point start = Clock::now();
        splash.Turn();
        CGuiApplication::ProcessPendingEvents();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    splash.Close();
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    const double slowest = times.back();
    const double period = CSplashSpinner::TICK_MS;
    std::printf("splash frame (%s, %d frames): median %.3f ms, 95th percentile %.3f ms, slowest %.3f ms\n",
                std::getenv("DISPLAY") != nullptr ? "X server" : "offscreen", frames, median,
                times[times.size() * 95 / 100], slowest);
    std::printf("ratio of the median frame to its %.0f ms period: %.3f (goal 0.1 or less)\n", period, median / period);
    return 0;
}
