#pragma once

#include <glog/logging.h>

#include <mutex>
#include <string>
#include <vector>

// Captures every glog line of any thread while it exists.
class CLogCapture : public google::LogSink
{
public:
    CLogCapture();
    ~CLogCapture() override;
    CLogCapture(const CLogCapture&) = delete;
    CLogCapture& operator=(const CLogCapture&) = delete;

    void send(google::LogSeverity severity, const char* fullFilename, const char* baseFilename, int line,
              const struct ::tm* time, const char* message, size_t length) override;

    // The messages of at least the given severity, each ended by "\n".
    std::string Text(google::LogSeverity atLeast = google::GLOG_INFO);

private:
    struct Line
    {
        google::LogSeverity severity;
        std::string message;
    };

    std::mutex m_lock; // guards m_lines
    std::vector<Line> m_lines;
};
