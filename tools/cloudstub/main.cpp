// cloudstub: the local cloud service of the tests. Listens on 127.0.0.1 only
// and writes the port it got to --port-file once it accepts connections.
//
//   cloudstub --port-file F [--port N] [--log-file F] [--account uid:password]...
//             [--update-file F] [--site-code CODE]
//
// Runs until SIGTERM or SIGINT.

#include "tools/cloudstub/CloudStubServer.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

bool WritePortFile(const std::string& path, unsigned short port)
{
    // Written whole under another name and renamed, so a reader never sees
    // half a number.
    std::string temporary = path + ".part";
    {
        std::ofstream file(temporary, std::ios::trunc);
        file << port << '\n';
        if (!file.flush())
            return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

int Usage()
{
    std::fprintf(stderr, "usage: cloudstub --port-file F [--port N] [--log-file F] [--account uid:password]... "
                         "[--update-file F] [--site-code CODE]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string portFile, logFile, updateFile, siteCode = "gyhtjdanrk";
    unsigned short port = 0;
    std::vector<std::pair<std::string, std::string>> accounts;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (i + 1 >= argc)
            return Usage();
        std::string value = argv[++i];
        if (option == "--port-file") {
            portFile = value;
        } else if (option == "--port") {
            port = static_cast<unsigned short>(std::stoi(value));
        } else if (option == "--log-file") {
            logFile = value;
        } else if (option == "--update-file") {
            updateFile = value;
        } else if (option == "--site-code") {
            siteCode = value;
        } else if (option == "--account") {
            std::size_t colon = value.find(':');
            if (colon == std::string::npos)
                return Usage();
            accounts.emplace_back(value.substr(0, colon), value.substr(colon + 1));
        } else {
            return Usage();
        }
    }
    if (portFile.empty())
        return Usage();

    // The server's threads inherit this mask; the main thread takes the
    // signals with sigwait.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    CCloudStubServer server(siteCode);
    for (const auto& [uid, password] : accounts)
        server.Store().AddAccount(uid, password);
    if (!logFile.empty())
        server.SetLogFile(logFile);
    if (!updateFile.empty()) {
        std::ifstream file(updateFile, std::ios::binary);
        server.SetUpdateDescription(std::string(std::istreambuf_iterator<char>(file), {}));
    }
    if (!server.Start(port)) {
        std::fprintf(stderr, "cloudstub: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    if (!WritePortFile(portFile, server.Port())) {
        std::fprintf(stderr, "cloudstub: cannot write %s\n", portFile.c_str());
        return 1;
    }
    int signal = 0;
    sigwait(&signals, &signal);
    server.Stop();
    return 0;
}
