#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <string_view>

// The capture's optional log of window titles and host events, for the
// teacher client that builds a course outline from it. One file each time
// the screen surface opens, named after the local time as
// "%m_%d_%H_%M_%S.txt" in the data folder's "Podium" folder; a name already
// taken (a second opening in the same second) gets "_2", "_3", ... so no log
// is ever overwritten.
//
// Lines look like XML, so their texts are escaped (& < > and quotes) before
// they are written, as GB18030 bytes. What a line says depends on the course
// type that viewers asked for (g_courseType):
//   title change:   course type 0 or 1: <item time="s">title</item>
//   event type 0:   course type 1: an item line; 2: a slide entry
//   any other event: nothing
// The slide entries are counted from 1 for the life of this object (across
// reopenings), and name their page slide0001.htm, ..., slide0010.htm, ...,
// slide0100.htm.
//
// The control thread (AddCustomEvent) and the capture thread write through
// one lock.
class CTitleLog
{
public:
    // folder empty: the data folder's "Podium" folder. With a trailing "/".
    explicit CTitleLog(std::string folder = {});
    ~CTitleLog();
    CTitleLog(const CTitleLog&) = delete;
    CTitleLog& operator=(const CTitleLog&) = delete;

    // Opens a new file named after now; false (and no log) when it cannot be
    // created. An open log is closed first.
    bool Open(std::time_t now);
    void Close();
    bool IsOpen();
    // The path of the open file, empty when none is open.
    std::string Path();

    // A window title changed (UTF-8) at stream time timeMs.
    void OnTitleChange(std::int32_t courseType, std::uint32_t timeMs, std::string_view title);
    // A host event (UTF-8) of eventType at stream time timeMs.
    void OnCustomEvent(std::int32_t courseType, std::int32_t eventType, std::uint32_t timeMs, std::string_view text);

private:
    void WriteItem(std::uint32_t timeMs, std::string_view text);
    void WriteSlide(std::uint32_t timeMs, std::string_view text);
    void WriteLine(const std::string& utf8Line);

    const std::string m_folder;
    std::mutex m_lock; // guards m_file, m_path, m_slideCount
    std::FILE* m_file = nullptr;
    std::string m_path;
    int m_slideCount = 0;
};
