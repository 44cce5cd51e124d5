// ipc-send: sends one window message to the window of a caption, or
// receives them as a window of that caption, for tests and diagnostics.
//
//   ipc-send [--post] [--timeout MS] [--wparam N] [--lparam N] [--no-nul]
//            CAPTION MESSAGE [DWDATA TEXT]
//   ipc-send --listen CAPTION [--accept ID]...
//
// MESSAGE and the numbers are decimal or 0x hex. --wparam and --lparam give
// a plain message its parameters (0 without them), as numbers. With DWDATA
// and TEXT the message is WM_COPYDATA (MESSAGE must then be 0x4a) carrying
// TEXT's bytes followed by a NUL byte, counted in cbData, as the suite's
// programs send texts (--no-nul leaves it out); --wparam may go with it. A
// sent message prints the receiver's result. Exit status: 0 delivered, 1 no
// such window, 2 not delivered (refused by the window, timed out, failed),
// 64 bad usage.
//
// --listen makes the tool a findable window with that caption until SIGTERM
// or SIGINT. Its accept list holds WM_COPYDATA and each ID given with
// --accept. It prints one line per message it takes, flushed at once:
//   <message in hex> <wParam> <dwData> <cbData> <the cbData bytes in hex>
// with "-" for the last three fields of other messages, and answers 1. Exit
// status 0 after a signal, 2 when the caption cannot be had, 64 bad usage
// (also for an ID that can never cross programs).
#include "framework/system/MessageReceiver.h"
#include "framework/system/RemoteWindow.h"
#include "framework/system/WindowEndpoint.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <glog/logging.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int EXIT_DELIVERED = 0;
constexpr int EXIT_NOT_FOUND = 1;
constexpr int EXIT_NOT_DELIVERED = 2;
constexpr int EXIT_USAGE = 64;

std::optional<unsigned long long> ParseNumber(const char* text)
{
    if (text == nullptr || *text == '\0' || *text == '-')
        return std::nullopt;
    errno = 0;
    char* end = nullptr;
    unsigned long long value = std::strtoull(text, &end, 0);
    if (errno != 0 || *end != '\0')
        return std::nullopt;
    return value;
}

int Usage()
{
    std::fprintf(stderr, "usage: ipc-send [--post] [--timeout MS] [--wparam N] [--lparam N] [--no-nul] CAPTION MESSAGE "
                         "[DWDATA TEXT]\n"
                         "       ipc-send --listen CAPTION [--accept ID]...\n");
    return EXIT_USAGE;
}

// Prints every message the window takes and answers 1.
class CPrintingReceiver : public IMessageReceiver
{
public:
    LRESULT ReceiveMessage(UINT message, WPARAM wParam, LPARAM lParam, EMessageDelivery /*delivery*/) override
    {
        std::printf("0x%x %llu ", message, static_cast<unsigned long long>(wParam));
        if (message == WM_COPYDATA) {
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            std::printf("%llu %u ", static_cast<unsigned long long>(data->dwData), data->cbData);
            const auto* bytes = static_cast<const unsigned char*>(data->lpData);
            for (DWORD i = 0; i < data->cbData; ++i)
                std::printf("%02x", bytes[i]);
            std::printf("\n");
        } else {
            std::printf("- - -\n");
        }
        std::fflush(stdout);
        return 1;
    }
};

// The write end of the pipe the signal handler wakes the event loop through.
int g_signalPipe = -1;

void OnEndSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] ssize_t written = ::write(g_signalPipe, &byte, 1);
}

int Listen(int argc, char** argv)
{
    std::string caption;
    std::vector<UINT> accepted;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--accept") == 0 && i + 1 < argc) {
            std::optional<unsigned long long> id = ParseNumber(argv[++i]);
            if (!id || *id > 0xffffffffULL)
                return Usage();
            accepted.push_back(static_cast<UINT>(*id));
        } else if (caption.empty() && argv[i][0] != '\0' && std::strncmp(argv[i], "--", 2) != 0) {
            caption = argv[i];
        } else {
            return Usage();
        }
    }
    if (caption.empty())
        return Usage();

    // Standard output carries the messages; the endpoint's warnings (refused
    // messages) go to standard error.
    FLAGS_logtostderr = true;
    FLAGS_minloglevel = google::GLOG_WARNING;
    google::InitGoogleLogging(argv[0]);

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return EXIT_NOT_DELIVERED;
    g_signalPipe = fds[1];
    struct sigaction action
    {
    };
    action.sa_handler = OnEndSignal;
    ::sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);

    QCoreApplication application(argc, argv);
    QSocketNotifier endSignal(fds[0], QSocketNotifier::Read);
    QObject::connect(&endSignal, &QSocketNotifier::activated, &application, &QCoreApplication::quit);

    CPrintingReceiver receiver;
    CWindowEndpoint endpoint(caption, receiver);
    endpoint.Accept(WM_COPYDATA);
    for (UINT id : accepted) {
        if (!endpoint.Accept(id)) {
            std::fprintf(stderr, "ipc-send: message 0x%x can never be taken from another program\n", id);
            return EXIT_USAGE;
        }
    }
    if (!endpoint.Listen()) {
        std::fprintf(stderr, "ipc-send: cannot listen as \"%s\" (another window has the caption)\n", caption.c_str());
        return EXIT_NOT_DELIVERED;
    }
    return application.exec();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--listen") == 0)
        return Listen(argc, argv);

    bool post = false;
    bool appendNul = true;
    int timeoutMs = CRemoteWindow::DEFAULT_TIMEOUT_MS;
    WPARAM wParam = 0;
    std::optional<LPARAM> plainLParam;
    std::vector<const char*> operands;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--post") == 0)
            post = true;
        else if (std::strcmp(argv[i], "--no-nul") == 0)
            appendNul = false;
        else if (std::strcmp(argv[i], "--timeout") == 0 && i + 1 < argc) {
            std::optional<unsigned long long> value = ParseNumber(argv[++i]);
            if (!value || *value > 600000)
                return Usage();
            timeoutMs = static_cast<int>(*value);
        } else if (std::strcmp(argv[i], "--wparam") == 0 && i + 1 < argc) {
            std::optional<unsigned long long> value = ParseNumber(argv[++i]);
            if (!value)
                return Usage();
            wParam = static_cast<WPARAM>(*value);
        } else if (std::strcmp(argv[i], "--lparam") == 0 && i + 1 < argc) {
            std::optional<unsigned long long> value = ParseNumber(argv[++i]);
            if (!value)
                return Usage();
            plainLParam = static_cast<LPARAM>(*value);
        } else
            operands.push_back(argv[i]);
    }
    if (operands.size() != 2 && operands.size() != 4)
        return Usage();
    std::optional<unsigned long long> message = ParseNumber(operands[1]);
    if (!message || *message > 0xffffffffULL)
        return Usage();

    // WM_COPYDATA's lParam is the record this tool builds from DWDATA and TEXT.
    if (*message == WM_COPYDATA && plainLParam)
        return Usage();

    CRemoteWindow window(operands[0]);
    std::string payload;
    COPYDATASTRUCT data;
    LPARAM lParam = plainLParam.value_or(0);
    if (operands.size() == 4) {
        std::optional<unsigned long long> dwData = ParseNumber(operands[2]);
        if (!dwData || *message != WM_COPYDATA || post)
            return Usage();
        payload = operands[3];
        if (appendNul)
            payload.push_back('\0');
        data.dwData = static_cast<ULONG_PTR>(*dwData);
        data.cbData = static_cast<DWORD>(payload.size());
        data.lpData = payload.data();
        lParam = reinterpret_cast<LPARAM>(&data);
    }

    EIpcResult result = EIpcResult::Failed;
    LRESULT value = 0;
    if (post)
        result = window.PostMessage(static_cast<UINT>(*message), wParam, lParam);
    else
        result = window.SendMessageTimeout(static_cast<UINT>(*message), wParam, lParam, timeoutMs, &value);

    if (result == EIpcResult::Ok) {
        if (!post)
            std::printf("%lld\n", static_cast<long long>(value));
        return EXIT_DELIVERED;
    }
    std::fprintf(stderr, "ipc-send: %s\n", IpcResultText(result));
    return result == EIpcResult::NotFound ? EXIT_NOT_FOUND : EXIT_NOT_DELIVERED;
}
