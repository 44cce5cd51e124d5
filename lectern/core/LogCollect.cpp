#include "LogCollect.h"

#include <utility>

std::mutex g_LogLock;

CLogCollect& CLogCollect::GetInstance()
{
    static CLogCollect instance;
    return instance;
}

void CLogCollect::AddEvent(const LogEvent& event)
{
    std::lock_guard<std::mutex> guard(g_LogLock);
    m_events.push_back(event);
}

std::vector<LogEvent> CLogCollect::TakeEvents()
{
    std::lock_guard<std::mutex> guard(g_LogLock);
    return std::exchange(m_events, {});
}
