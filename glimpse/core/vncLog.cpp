#include "glimpse/core/vncLog.h"

#include <cstdarg>
#include <cstring>

namespace {

constexpr std::size_t MESSAGE_CHARS = 1022;

// The folder that holds the source tree, so messages that start with a
// source path can be shortened to the path inside the tree.
std::string SourceTreePrefix()
{
    const std::string path = __FILE__;
    const std::string inside = "glimpse/core/vncLog.cpp";
    if (path.size() >= inside.size() && path.compare(path.size() - inside.size(), inside.size(), inside) == 0)
        return path.substr(0, path.size() - inside.size());
    return {};
}

#ifdef GLIMPSE_DIAGNOSTIC_LOGS
constexpr int SHIPPED_MODE = vncLog::TO_FILE;
constexpr int SHIPPED_LEVEL = 10;
#else
constexpr int SHIPPED_MODE = 0;
constexpr int SHIPPED_LEVEL = 1;
#endif

} // namespace

vncLog g_vncLog(SHIPPED_MODE, SHIPPED_LEVEL, "WinVNC.log", false);

vncLog::vncLog(int mode, int level, const char* fileName, bool append)
    : m_mode(mode), m_level(level), m_fileName(fileName ? fileName : ""), m_append(append),
      m_sourcePrefix(SourceTreePrefix())
{
    if (m_mode & TO_FILE)
        OpenFile();
}

vncLog::~vncLog()
{
    if (m_file)
        std::fclose(m_file);
}

void vncLog::OpenFile()
{
    if (m_fileName.empty()) {
        m_mode &= ~TO_FILE;
        Print(0, "Error opening log file\n");
        return;
    }
    if (!m_append) {
        const std::string backup = m_fileName + ".bak";
        std::remove(backup.c_str());
        std::rename(m_fileName.c_str(), backup.c_str());
    }
    m_file = std::fopen(m_fileName.c_str(), m_append ? "ab" : "wb");
    if (!m_file) {
        m_mode &= ~TO_FILE;
        Print(0, "Error opening log file %s\n", m_fileName.c_str());
    }
}

void vncLog::WriteStampIfNewSecond()
{
    const std::time_t now = std::time(nullptr);
    if (now == m_lastStamp)
        return;
    m_lastStamp = now;
    char text[32] = {};
    if (!ctime_r(&now, text))
        return;
    text[24] = '\0';
    std::string stamp = text;
    stamp += (m_mode & TO_DEBUG) ? " - " : "\r\n";
    WriteToOutputs(stamp.c_str(), stamp.c_str(), stamp.c_str());
}

void vncLog::WriteToOutputs(const char* debugText, const char* fileText, const char* consoleText)
{
    if (m_mode & TO_DEBUG)
        std::fputs(debugText, stderr);
    if ((m_mode & TO_FILE) && m_file) {
        std::fputs(fileText, m_file);
        std::fflush(m_file);
    }
    if (m_mode & TO_CONSOLE)
        std::fputs(consoleText, stdout);
}

void vncLog::Print(int level, const char* format, ...)
{
    if (level > m_level || m_mode == 0)
        return;
    std::lock_guard<std::mutex> guard(m_outputLock);

    WriteStampIfNewSecond();

    char buffer[MESSAGE_CHARS + 3] = {};
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, MESSAGE_CHARS + 1, format, arguments);
    va_end(arguments);

    std::string message = buffer;
    if (!m_sourcePrefix.empty() && message.size() > m_sourcePrefix.size() + 4 &&
        message.compare(0, m_sourcePrefix.size(), m_sourcePrefix) == 0)
        message.erase(0, m_sourcePrefix.size());
    if (!message.empty() && message.back() == '\n' && (message.size() < 2 || message[message.size() - 2] != '\r')) {
        message.pop_back();
        message += "\r\n";
    }

    // File output keeps only what follows the first tab; console output shows
    // the tab as a space.
    std::string fileText = message;
    std::string consoleText = message;
    const std::size_t tab = message.find('\t');
    if (tab != std::string::npos && (m_mode & (TO_FILE | TO_CONSOLE))) {
        fileText = message.substr(tab + 1);
        consoleText[tab] = ' ';
    }
    WriteToOutputs(message.c_str(), fileText.c_str(), consoleText.c_str());
}
