// The other process of the system services' tests. Modes:
//   listen CAPTION LOGFILE      be a findable window until WM_CLOSE arrives;
//                               WM_COPYDATA answers cbData * 1000 + dwData and
//                               every message is appended to LOGFILE
//   (TAVRO_PEER_ARGS_FILE set)  record every argument in that file, as "args"
//   args OUTFILE ARG...         write the working folder, TAVRO_SHOW_WINDOW and
//                               every argument to OUTFILE, each ended by NUL
//   exit CODE                   end with CODE
//   sleep MS                    sleep, then end with 0
//   ignore-term MS READYFILE    like sleep, but ignore SIGTERM; READYFILE is
//                               created once SIGTERM is ignored
//   lock NAME HOLD_MS           take the single-instance lock NAME and hold it
//                               HOLD_MS; exit 0, or 3 when it is taken
//   registry FILE WRITER COUNT  set COUNT values of key ...\Writer<WRITER>
#include "framework/system/Registry.h"
#include "framework/system/SingleInstanceLock.h"
#include "framework/system/WindowEndpoint.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

class CLoggingReceiver : public IMessageReceiver
{
public:
    explicit CLoggingReceiver(std::string logFile) : m_logFile(std::move(logFile)) {}

    LRESULT ReceiveMessage(UINT message, WPARAM wParam, LPARAM lParam, EMessageDelivery delivery) override
    {
        std::ofstream log(m_logFile, std::ios::app);
        log << (delivery == EMessageDelivery::Sent ? "sent " : "posted ") << message << " " << wParam;
        if (message == WM_COPYDATA) {
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            log << " " << data->dwData << " " << data->cbData << "\n";
            return static_cast<LRESULT>(data->cbData) * 1000 + static_cast<LRESULT>(data->dwData);
        }
        log << " " << lParam << "\n";
        if (message == WM_CLOSE)
            QCoreApplication::quit();
        return 0;
    }

private:
    std::string m_logFile;
};

int Listen(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    CLoggingReceiver receiver(argv[3]);
    CWindowEndpoint endpoint(argv[2], receiver);
    endpoint.Accept(WM_COPYDATA);
    endpoint.Accept(WM_CLOSE);
    if (!endpoint.Listen())
        return 2;
    // A watchdog: a test that forgets to close the peer does not leave it behind.
    QTimer::singleShot(60000, &application, &QCoreApplication::quit);
    return application.exec();
}

// Writes the working folder, TAVRO_SHOW_WINDOW and argv[first...] to path.
int WriteArguments(const char* path, int first, int argc, char** argv)
{
    std::ofstream out(path, std::ios::binary);
    char folder[4096];
    out << (::getcwd(folder, sizeof(folder)) != nullptr ? folder : "") << '\0';
    const char* show = std::getenv("TAVRO_SHOW_WINDOW");
    out << (show != nullptr ? show : "") << '\0';
    for (int i = first; i < argc; ++i)
        out << argv[i] << '\0';
    return out ? 0 : 1;
}

void SleepMs(const char* text)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(text)));
}

int WriteRegistry(char** argv)
{
    CRegistry registry(argv[2]);
    const std::string writer = argv[3];
    const int count = std::atoi(argv[4]);
    const std::string key = "HKEY_CURRENT_USER\\Software\\Tavro\\Test\\Writer" + writer;
    for (int i = 0; i < count; ++i) {
        if (!registry.SetDword(key, "Value" + std::to_string(i), static_cast<DWORD>(i)))
            return 1;
        if (!registry.SetString("HKEY_CURRENT_USER\\Software\\Tavro\\Test", "Last" + writer, std::to_string(i)))
            return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Standing in for a program that another one starts (the desktop's
    // opener): record every argument.
    if (const char* record = std::getenv("TAVRO_PEER_ARGS_FILE"))
        return WriteArguments(record, 1, argc, argv);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "listen" && argc == 4)
        return Listen(argc, argv);
    if (mode == "args" && argc >= 3)
        return WriteArguments(argv[2], 3, argc, argv);
    if (mode == "exit" && argc == 3)
        return std::atoi(argv[2]);
    if (mode == "sleep" && argc == 3) {
        SleepMs(argv[2]);
        return 0;
    }
    if (mode == "ignore-term" && argc == 4) {
        std::signal(SIGTERM, SIG_IGN);
        std::ofstream(argv[3]) << "ready";
        SleepMs(argv[2]);
        return 0;
    }
    if (mode == "lock" && argc == 4) {
        std::optional<CSingleInstanceLock> lock = CSingleInstanceLock::TryAcquire(argv[2]);
        if (!lock)
            return 3;
        SleepMs(argv[3]);
        return 0;
    }
    if (mode == "registry" && argc == 5)
        return WriteRegistry(argv);
    std::fprintf(stderr, "tavro_services_peer: bad arguments\n");
    return 64;
}
