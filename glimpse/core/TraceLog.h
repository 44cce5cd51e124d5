#pragma once

#include <cstdio>
#include <mutex>
#include <string>

// The time-stamped trace log of the capture control. The process-wide
// instance g_traceLog is never opened in a shipped build, so every Write is a
// flag test. -DGLIMPSE_DIAGNOSTIC_LOGS=ON opens "GlimpseTrace.log" in the
// working folder. Like vncLog, it is never given a password or key value.
class CTraceLog
{
public:
    CTraceLog() = default;
    ~CTraceLog();
    CTraceLog(const CTraceLog&) = delete;
    CTraceLog& operator=(const CTraceLog&) = delete;

    // Opens (truncates) the trace file; returns whether it is open.
    bool Open(const std::string& path);
    bool IsOpen() const { return m_open != 0; }

    // "h:m:s:ms : text \r\n" with the local time.
    void Write(const char* text);
    // "h:m:s : text : number \r\n" with the local time.
    void Write(const char* text, int number);
    // "name : value\r\n"
    void Write(const char* name, const char* value);
    // "name : value\r\n" with the value in %f form.
    void Write(const char* name, double value);

private:
    void Emit(const char* format, ...) __attribute__((format(printf, 2, 3)));

    int m_open = 0;
    std::FILE* m_file = nullptr;
    std::mutex m_fileLock;
};

extern CTraceLog g_traceLog;
