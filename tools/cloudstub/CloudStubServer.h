#pragma once

#include "tools/cloudstub/CloudStore.h"

#include <json/json.h>

#include <condition_variable>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct MHD_Daemon;
struct MHD_Connection;

// A scripted misbehaviour of one endpoint, used once (or count times)
// before the endpoint acts normally again.
struct StubFault
{
    enum class Kind
    {
        Reply,     // answer status with body instead of acting
        Drop,      // close the connection without an answer
        Stall,     // wait seconds before acting normally
        StallBody, // stop reading the request body for seconds, then act normally
        Redirect,  // answer status (302 by default) with a Location
        Expire,    // act normally, then forget every login (a restart)
    };
    Kind kind = Kind::Reply;
    int status = 500;
    std::string body;
    int seconds = 0;
    std::string location;
};

// The local cloud service of the tests: an HTTP server on 127.0.0.1 that
// speaks the cloud storage API under "/api", serves the update description at
// "/cms/vqptnr/index.htm", takes usage events at "/1.was" and share pages at
// "/cloud/<id>". Every request to these is logged (method, path, decoded
// query, raw query, headers, body length and SHA-1). Control requests under
// "/_stub/" script faults, add accounts, set the update description and read
// the log; they are not logged.
class CCloudStubServer
{
public:
    explicit CCloudStubServer(std::string siteCode = "gyhtjdanrk");
    ~CCloudStubServer();
    CCloudStubServer(const CCloudStubServer&) = delete;
    CCloudStubServer& operator=(const CCloudStubServer&) = delete;

    // Listens on 127.0.0.1:port (0 picks a free port). False when it cannot.
    bool Start(unsigned short port = 0);
    void Stop();
    unsigned short Port() const { return m_port; }

    // Every logged request also goes to this file, one JSON object a line.
    void SetLogFile(const std::string& path);
    void SetUpdateDescription(std::string text);
    void AddFault(const std::string& endpoint, const StubFault& fault, int count = 1);
    void ReleaseStalls();
    CCloudStore& Store() { return m_store; }
    Json::Value RequestLog() const;

    // Internal: called by the HTTP library's callbacks.
    struct Request;
    int HandleRequest(MHD_Connection* connection, const char* method, const char* uploadData, std::size_t* uploadSize,
                      Request& request);

private:
    void Log(const Json::Value& entry);
    bool TakeFault(const std::string& endpoint, StubFault& fault);
    // Waits seconds, or less when stalls are released or the server stops.
    void Wait(int seconds);
    StubReply Act(const std::string& endpoint, Request& request);
    StubReply Control(const std::string& path, Request& request);

    CCloudStore m_store;
    MHD_Daemon* m_daemon = nullptr;
    unsigned short m_port = 0;

    mutable std::mutex m_lock; // guards everything below
    std::condition_variable m_wake;
    bool m_stopping = false;
    unsigned long m_releaseCount = 0;
    std::map<std::string, std::deque<StubFault>> m_faults;
    std::string m_updateDescription;
    Json::Value m_log{Json::arrayValue};
    std::unique_ptr<std::ofstream> m_logFile;
};
