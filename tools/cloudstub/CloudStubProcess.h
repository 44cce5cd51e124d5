#pragma once

#include <json/json.h>

#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

// Runs the cloudstub program for a test: starts it on a free port of
// 127.0.0.1 in a private folder, waits (at most ten seconds) until it
// listens, and ends it when the object goes away. The control calls talk to
// its "/_stub/" requests.
class CCloudStubProcess
{
public:
    explicit CCloudStubProcess(const std::vector<std::string>& arguments = {});
    ~CCloudStubProcess();
    CCloudStubProcess(const CCloudStubProcess&) = delete;
    CCloudStubProcess& operator=(const CCloudStubProcess&) = delete;

    bool IsRunning() const { return m_port != 0; }
    int Port() const { return m_port; }
    // "http://127.0.0.1:<port>"
    std::string BaseUrl() const;

    bool AddAccount(const std::string& uid, const std::string& password);
    // kind: reply, empty, nonjson, deepjson, drop, stall, stallbody, redirect,
    // expire;
    // parameters: status, seconds, location, count.
    bool AddFault(const std::string& endpoint, const std::string& kind,
                  const std::map<std::string, std::string>& parameters = {}, const std::string& body = std::string());
    bool SetUpdateDescription(const std::string& text);
    bool ReleaseStalls();
    bool ClearLog();
    // The logged requests, oldest first.
    Json::Value RequestLog();
    // The content stored at path; false when there is none.
    bool FileContent(const std::string& path, std::string& content);

    // The log file the program writes, one JSON object a line.
    std::string LogFilePath() const { return m_folder + "/requests.log"; }

private:
    int Call(const std::string& method, const std::string& pathAndQuery, const std::string& body,
             std::string* reply = nullptr);

    std::string m_folder;
    pid_t m_pid = -1;
    int m_port = 0;
};
