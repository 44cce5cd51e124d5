#pragma once

#include "framework/com/ComTypes.h"

#include <string>

// The add-in's own trace log: files named "<mm-dd-yyyy>-<hhmmss>.log" in the
// folder "LogAddin" beside the add-in, the first line naming the add-in and
// its version, then one line per entry (":" + time + " " + text). It starts
// switched off, and nothing in the add-in switches it on: it is there for a
// developer who does, and writes no file and creates no folder otherwise.
class CAddInLog
{
public:
    static constexpr const char* FOLDER_NAME = "LogAddin";

    // folder: where the log files go; by default "LogAddin" beside the
    // add-in's library.
    explicit CAddInLog(std::string folder = DefaultFolder());

    static std::string DefaultFolder();

    // Switches logging on; Reset then starts a file.
    void OpenLog() { m_logging = true; }
    bool IsLogging() const { return m_logging; }
    // While logging: starts a new file (creating the folder when missing)
    // and writes its first line.
    void Reset();
    // While logging: appends ":" + time + " " + text.
    void LogStr(const std::string& text);
    // While logging: appends the error's number, source and description as
    // three lines.
    void LogErr(HRESULT number, const std::string& source, const std::string& description);

    const std::string& FilePath() const { return m_filePath; }

private:
    void AppendLine(const std::string& line) const;

    std::string m_folder;
    std::string m_filePath;
    bool m_logging = false;
};
