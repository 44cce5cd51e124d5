// Time from process start to the main window being mapped, for the recorder
// and for the window layer's demo started the same way in the same run.
#include "framework/system/X11WindowName.h"

#include <xcb/xcb.h>

#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Program
{
    const char* name;
    const char* path;
    const char* caption;
};

// Waits for a MapNotify of a window named caption among the root's children;
// the connection listens before the program starts.
class CMapWatcher
{
public:
    CMapWatcher() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection) != 0)
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
        m_names.emplace(m_connection);
    }
    ~CMapWatcher() { xcb_disconnect(m_connection); }
    bool IsOpen() const { return m_names.has_value(); }

    // The time of the map, or none within the limit.
    std::optional<Clock::time_point> WaitForMap(const std::string& caption, Clock::time_point deadline)
    {
        const int fd = xcb_get_file_descriptor(m_connection);
        while (Clock::now() < deadline) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                const Clock::time_point at = Clock::now();
                const bool mapped = (event->response_type & 0x7F) == XCB_MAP_NOTIFY;
                const xcb_window_t window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
                std::free(event);
                if (mapped && m_names->Read(window) == caption)
                    return at;
            }
            fd_set read;
            FD_ZERO(&read);
            FD_SET(fd, &read);
            timeval wait{0, 20000};
            select(fd + 1, &read, nullptr, nullptr, &wait);
        }
        return std::nullopt;
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    std::optional<CX11WindowName> m_names;
};

// One start of a new process in the given home (a fresh one, or the one of
// the start before), message boxes answered into a file, no update request
// and no statistics server.
std::optional<double> StartOnce(const Program& program, const fs::path& home)
{
    fs::create_directories(home / "run");
    fs::permissions(home / "run", fs::perms::owner_all, fs::perm_options::replace);
    const std::string display = std::getenv("DISPLAY");
    const char* path = std::getenv("PATH");
    std::vector<std::string> environment = {
        "HOME=" + home.string(),
        "XDG_DATA_HOME=" + (home / "data").string(),
        "XDG_CONFIG_HOME=" + (home / "config").string(),
        "XDG_RUNTIME_DIR=" + (home / "run").string(),
        "PATH=" + std::string(path != nullptr ? path : "/usr/bin:/bin"),
        "DISPLAY=" + display,
        "LC_ALL=C.UTF-8",
        "QT_QPA_PLATFORM=xcb",
        "TAVRO_MESSAGE_BOX_LOG=" + (home / "boxes.txt").string(),
        "TAVRO_STATISTICS=http://127.0.0.1:9",
        "TAVRO_UPDATE_SITE=",
        // A window namespace of its own: the measured copies never reach, nor
        // are reached by, a recorder the user runs meanwhile.
        "TAVRO_IPC_NAMESPACE=startup-bench-" + std::to_string(::getpid()),
    };
    // Window sockets of a private namespace stay private to this run.
    if (const char* ipcNamespace = std::getenv("TAVRO_IPC_NAMESPACE"))
        environment.push_back(std::string("TAVRO_IPC_NAMESPACE=") + ipcNamespace);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string programPath = program.path;
    char* argv[] = {programPath.data(), nullptr};

    CMapWatcher watcher;
    if (!watcher.IsOpen())
        return std::nullopt;
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.path, nullptr, nullptr, argv, envp.data()) != 0)
        return std::nullopt;
    const std::optional<Clock::time_point> mapped =
        watcher.WaitForMap(program.caption, start + std::chrono::seconds(30));
    // Both end on SIGTERM (the recorder closes as its close button would).
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!mapped)
        return std::nullopt;
    return std::chrono::duration<double, std::milli>(*mapped - start).count();
}

// Removes a home; a registration tool the recorder started detached may
// still be writing into it for a moment.
void RemoveHome(const fs::path& home)
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        std::error_code error;
        fs::remove_all(home, error);
        if (!error && !fs::exists(home))
            return;
        ::usleep(100000);
    }
}

void PrintLoadAverage(const char* when)
{
    double load[3] = {-1, -1, -1};
    if (::getloadavg(load, 3) != 3)
        load[0] = load[1] = load[2] = -1;
    std::printf("load average %s: %.2f %.2f %.2f\n", when, load[0], load[1], load[2]);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "lectern_startup_bench: needs an X server (DISPLAY)\n");
        return 2;
    }
    // A second recorder to compare with (another build's Lectern, in its own
    // program folder), started in the same rounds.
    const std::string baselinePath = argc > 2 ? argv[2] : "";
    const Program lecternProgram{"Lectern", LECTERN_PROGRAM, " 铭 学 "};
    const Program baselineProgram{"baseline Lectern", baselinePath.c_str(), " 铭 学 "};
    const Program demoProgram{"fwdemo", FWDEMO_PROGRAM, "Window layer demo"};
    // Each round: the recorder's first start in a fresh account (its
    // registry does not know the components yet: their registration runs
    // while the window opens), its next start in the same
    // account, and the demo. They alternate, so a change of the machine's
    // load meets all of them.
    struct Series
    {
        const Program* program;
        std::string label;
        bool freshHome;
        std::vector<double> times;
    };
    std::vector<Series> series;
    if (!baselinePath.empty()) {
        series.push_back({&baselineProgram, "baseline, first start", true, {}});
        series.push_back({&baselineProgram, "baseline, later start", false, {}});
    }
    series.push_back({&lecternProgram, "Lectern, first start", true, {}});
    series.push_back({&lecternProgram, "Lectern, later start", false, {}});
    series.push_back({&demoProgram, "fwdemo", true, {}});
    // A server with no client left resets itself (Xvfb does unless told
    // -noreset) and refuses connections meanwhile: this one stays open for
    // the whole run, so the next start's watcher never meets a reset.
    xcb_connection_t* keepServer = xcb_connect(nullptr, nullptr);
    const fs::path home = fs::temp_directory_path() / ("startup-bench-" + std::to_string(::getpid()));
    PrintLoadAverage("at the start");
    for (int round = 0; round < rounds; ++round) {
        for (Series& s : series) {
            if (s.freshHome)
                RemoveHome(home);
            const std::optional<double> ms = StartOnce(*s.program, home);
            if (!ms) {
                std::fprintf(stderr, "lectern_startup_bench: %s never mapped its window\n", s.program->name);
                RemoveHome(home);
                xcb_disconnect(keepServer);
                return 1;
            }
            s.times.push_back(*ms);
            std::printf("round %d %-22s %8.1f ms\n", round + 1, s.label.c_str(), *ms);
        }
    }
    RemoveHome(home);
    xcb_disconnect(keepServer);
    const double demo = Median(series.back().times);
    PrintLoadAverage("at the end");
    std::printf("median of %d starts: fwdemo %.1f ms\n", rounds, demo);
    for (std::size_t i = 0; i + 1 < series.size(); ++i) {
        const double median = Median(series[i].times);
        std::printf("median of %d starts: %s %.1f ms, ratio to fwdemo %.2f\n", rounds, series[i].label.c_str(), median,
                    median / demo);
    }
    return 0;
}
