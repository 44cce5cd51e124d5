#include "upkeep/tests/HttpsPeer.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

bool CHttpsPeer::Start()
{
    using namespace std::chrono_literals;
    m_tree.MakeFolder("peer/files");
    const std::string script = std::string(TAVRO_SOURCE_DIR) + "/upkeep/tests/https_peer.py";
    if (!m_process.Start({"python3", script, "--folder", m_tree.PathOf("peer")}, CTestChildProcess::EnvironmentWith({}),
                         m_tree.PathOf("peer.out"))) {
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
        std::istringstream output(ReadFileText(m_tree.PathOf("peer.out")));
        std::string word;
        while (output >> word) {
            if (word == "PORT" && output >> m_port) {
                return true;
            }
        }
        if (m_process.Wait(50ms)) {
            return false;
        }
    }
    return false;
}

void CHttpsPeer::AddFile(const std::string& name, const std::string& content) const
{
    m_tree.WriteFile("peer/files/" + name, content);
}

std::string CHttpsPeer::Url(const std::string& path) const
{
    return "https://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<std::string> CHttpsPeer::Requests() const
{
    std::vector<std::string> requests;
    std::ifstream log(m_tree.PathOf("peer/requests.log"));
    for (std::string line; std::getline(log, line);) {
        requests.push_back(line);
    }
    return requests;
}
