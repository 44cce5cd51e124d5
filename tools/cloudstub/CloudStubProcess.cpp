#include "tools/cloudstub/CloudStubProcess.h"

#include "framework/system/JsonText.h"

#include <curl/curl.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

constexpr auto START_WAIT = std::chrono::seconds(10);
constexpr auto STOP_WAIT = std::chrono::seconds(5);

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

std::string Escape(const std::string& text)
{
    std::string escaped;
    char* value = curl_easy_escape(nullptr, text.c_str(), static_cast<int>(text.size()));
    if (value != nullptr) {
        escaped = value;
        curl_free(value);
    }
    return escaped;
}

bool WaitForExit(pid_t pid, std::chrono::steady_clock::duration limit)
{
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace

CCloudStubProcess::CCloudStubProcess(const std::vector<std::string>& arguments)
{
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/cloudstub-XXXXXX";
    std::vector<char> buffer(templ.begin(), templ.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr)
        return;
    m_folder = buffer.data();

    std::string portFile = m_folder + "/port";
    std::vector<std::string> argv = {CLOUDSTUB_PROGRAM, "--port-file", portFile, "--log-file", LogFilePath()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> pointers;
    for (std::string& argument : argv)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    if (posix_spawn(&m_pid, CLOUDSTUB_PROGRAM, nullptr, nullptr, pointers.data(), environ) != 0) {
        m_pid = -1;
        return;
    }

    auto deadline = std::chrono::steady_clock::now() + START_WAIT;
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream file(portFile);
        int port = 0;
        if (file >> port && port > 0) {
            m_port = port;
            return;
        }
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

CCloudStubProcess::~CCloudStubProcess()
{
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        if (!WaitForExit(m_pid, STOP_WAIT)) {
            kill(m_pid, SIGKILL);
            WaitForExit(m_pid, STOP_WAIT);
        }
    }
    if (!m_folder.empty()) {
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }
}

std::string CCloudStubProcess::BaseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(m_port);
}

int CCloudStubProcess::Call(const std::string& method, const std::string& pathAndQuery, const std::string& body,
                            std::string* reply)
{
    if (m_port == 0)
        return 0;
    CURL* handle = curl_easy_init();
    if (handle == nullptr)
        return 0;
    std::string url = BaseUrl() + pathAndQuery;
    std::string received;
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 5L);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &received);
    if (method == "POST") {
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    }
    long status = 0;
    if (curl_easy_perform(handle) == CURLE_OK)
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(handle);
    if (reply != nullptr)
        *reply = std::move(received);
    return static_cast<int>(status);
}

bool CCloudStubProcess::AddAccount(const std::string& uid, const std::string& password)
{
    return Call("POST", "/_stub/account?uid=" + Escape(uid) + "&password=" + Escape(password), "") == 200;
}

bool CCloudStubProcess::AddFault(const std::string& endpoint, const std::string& kind,
                                 const std::map<std::string, std::string>& parameters, const std::string& body)
{
    std::string query = "?endpoint=" + Escape(endpoint) + "&kind=" + Escape(kind);
    for (const auto& [key, value] : parameters)
        query += "&" + Escape(key) + "=" + Escape(value);
    return Call("POST", "/_stub/fault" + query, body) == 200;
}

bool CCloudStubProcess::SetUpdateDescription(const std::string& text)
{
    return Call("POST", "/_stub/update", text) == 200;
}

bool CCloudStubProcess::ReleaseStalls()
{
    return Call("POST", "/_stub/release", "") == 200;
}

bool CCloudStubProcess::ClearLog()
{
    return Call("POST", "/_stub/clearlog", "") == 200;
}

Json::Value CCloudStubProcess::RequestLog()
{
    std::string text;
    Json::Value log(Json::arrayValue);
    if (Call("GET", "/_stub/log", "", &text) != 200)
        return log;
    Json::Value parsed;
    if (CJsonText::Parse(text, parsed) && parsed.isArray())
        log = parsed;
    return log;
}

bool CCloudStubProcess::FileContent(const std::string& path, std::string& content)
{
    return Call("GET", "/_stub/file?path=" + Escape(path), "", &content) == 200;
}
