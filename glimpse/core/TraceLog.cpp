#include "glimpse/core/TraceLog.h"

#include <cstdarg>
#include <ctime>
#include <sys/time.h>

namespace {

struct LocalClock
{
    std::tm time{};
    int milliseconds = 0;
};

LocalClock Now()
{
    timeval now{};
    gettimeofday(&now, nullptr);
    LocalClock clock;
    const std::time_t seconds = now.tv_sec;
    localtime_r(&seconds, &clock.time);
    clock.milliseconds = static_cast<int>(now.tv_usec / 1000);
    return clock;
}

#ifdef GLIMPSE_DIAGNOSTIC_LOGS
struct CTraceLogOpener
{
    CTraceLogOpener(CTraceLog& log) { log.Open("GlimpseTrace.log"); }
};
#endif

} // namespace

CTraceLog g_traceLog;
#ifdef GLIMPSE_DIAGNOSTIC_LOGS
static CTraceLogOpener g_traceLogOpener(g_traceLog);
#endif

CTraceLog::~CTraceLog()
{
    if (m_file)
        std::fclose(m_file);
}

bool CTraceLog::Open(const std::string& path)
{
    std::lock_guard<std::mutex> guard(m_fileLock);
    if (m_file)
        std::fclose(m_file);
    m_file = std::fopen(path.c_str(), "wb");
    m_open = m_file ? 1 : 0;
    return m_open != 0;
}

void CTraceLog::Emit(const char* format, ...)
{
    std::lock_guard<std::mutex> guard(m_fileLock);
    if (!m_file)
        return;
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(m_file, format, arguments);
    va_end(arguments);
    std::fflush(m_file);
}

void CTraceLog::Write(const char* text)
{
    if (!m_open)
        return;
    const LocalClock clock = Now();
    Emit("%d:%d:%d:%d : %s \r\n", clock.time.tm_hour, clock.time.tm_min, clock.time.tm_sec, clock.milliseconds, text);
}

void CTraceLog::Write(const char* text, int number)
{
    if (!m_open)
        return;
    const LocalClock clock = Now();
    Emit("%d:%d:%d : %s : %d \r\n", clock.time.tm_hour, clock.time.tm_min, clock.time.tm_sec, text, number);
}

void CTraceLog::Write(const char* name, const char* value)
{
    if (!m_open)
        return;
    Emit("%s : %s\r\n", name, value);
}

void CTraceLog::Write(const char* name, double value)
{
    if (!m_open)
        return;
    Emit("%s : %f\r\n", name, value);
}
