#pragma once

#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

// The levelled diagnostic log of the capture control. The process-wide
// instance g_vncLog is built with every output off, so the many trace points
// in the control cost a level comparison and write nothing. Configure a build
// with -DGLIMPSE_DIAGNOSTIC_LOGS=ON to have it write "WinVNC.log" in the
// working folder for debugging.
//
// NOTE: callers never pass a password, a password digest or a key value to
// Print, not even in a build that switches the log on: log the fact ("password
// rejected", "key event") and leave the value out.
class vncLog
{
public:
    enum Mode
    {
        TO_DEBUG = 1, // the debugger stream (stderr here)
        TO_FILE = 2,
        TO_CONSOLE = 4, // stdout
    };

    vncLog(int mode, int level, const char* fileName, bool append);
    ~vncLog();
    vncLog(const vncLog&) = delete;
    vncLog& operator=(const vncLog&) = delete;

    // Drops the message when level is above the log's level; otherwise
    // formats it (at most 1022 characters) and writes it to each enabled output.
    void Print(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));

    int GetMode() const { return m_mode; }
    int GetLevel() const { return m_level; }

private:
    void OpenFile();
    void WriteStampIfNewSecond();
    void WriteToOutputs(const char* debugText, const char* fileText, const char* consoleText);

    int m_mode = 0;
    int m_level = 0;
    std::string m_fileName;
    bool m_append = false;
    std::FILE* m_file = nullptr;
    std::time_t m_lastStamp = 0;
    std::string m_sourcePrefix;
    std::mutex m_outputLock;
};

extern vncLog g_vncLog;
