#pragma once

#include "LogEvent.h"

#include <mutex>
#include <string>
#include <vector>

// The lock of the collector's pending events; it guards m_events and nothing
// else.
extern std::mutex g_LogLock;

// Gathers the usage events of the recorder until they are sent to the
// statistics endpoint. One instance per process, made on first use.
class CLogCollect
{
public:
    static CLogCollect& GetInstance();

    // Appends a copy of the event; callable from any thread.
    void AddEvent(const LogEvent& event);

    // The pending events, handed over and removed from the queue.
    std::vector<LogEvent> TakeEvents();

    // The collector URL: the statistics endpoint followed by "/1.was?info=".
    std::string m_strUrl;

private:
    CLogCollect() = default;

    std::vector<LogEvent> m_events; // guarded by g_LogLock
};
