#include "tests/support/LogCapture.h"

CLogCapture::CLogCapture()
{
    google::AddLogSink(this);
}

CLogCapture::~CLogCapture()
{
    google::RemoveLogSink(this);
}

void CLogCapture::send(google::LogSeverity severity, const char*, const char*, int, const struct ::tm*,
                       const char* message, size_t length)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_lines.push_back(Line{severity, std::string(message, length)});
}

std::string CLogCapture::Text(google::LogSeverity atLeast)
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::string text;
    for (const Line& line : m_lines) {
        if (line.severity >= atLeast)
            text.append(line.message).append("\n");
    }
    return text;
}
