// ipc-send: sends one window message to the window of a caption, for tests
// and diagnostics.
//
//   ipc-send [--post] [--timeout MS] [--wparam N] [--lparam N] [--no-nul]
//            CAPTION MESSAGE [DWDATA TEXT]
//
// MESSAGE and the numbers are decimal or 0x hex. --wparam and --lparam give
// a plain message its parameters (0 without them), as numbers. With DWDATA
// and TEXT the message is WM_COPYDATA (MESSAGE must then be 0x4a) carrying
// TEXT's bytes followed by a NUL byte, counted in cbData, as the suite's
// programs send texts (--no-nul leaves it out); --wparam may go with it. A
// sent message prints the receiver's result. Exit status: 0 delivered, 1 no
// such window, 2 not delivered (refused by the window, timed out, failed),
// 64 bad usage.
#include "framework/system/RemoteWindow.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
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
                         "[DWDATA TEXT]\n");
    return EXIT_USAGE;
}

} // namespace

int main(int argc, char** argv)
{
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
