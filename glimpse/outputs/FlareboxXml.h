#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// The course description "flarebox.xml" that the flash section maker writes
// beside its section movies: a head with the movie scale and screen size, one
// line per finished section, and at the end the time line of the recording's
// custom events. The file is GB2312 text with CR LF line ends; event texts
// arrive as GB18030 bytes and are escaped byte by byte (the trail bytes of a
// two-byte character never equal the escaped ASCII values).
class CFlareboxXml
{
public:
    CFlareboxXml() = default;
    ~CFlareboxXml();
    CFlareboxXml(const CFlareboxXml&) = delete;
    CFlareboxXml& operator=(const CFlareboxXml&) = delete;

    // Creates the file and writes its head; false when it cannot be created.
    bool Open(const std::string& path, int movieScale, int width, int height);
    bool IsOpen() const { return m_file != nullptr; }
    void AddSection(int number, std::int64_t totalFrames, int frameRate);
    // Kept in memory until Close, which writes the time line after the
    // section list.
    void AddItem(std::uint32_t seconds, std::string_view text);
    // Writes the tail and closes the file; nothing without an open file.
    void Close();

    // The escaping of an event text (LF, CR, ", &, <, > as character
    // references; every other byte unchanged).
    static std::string Escape(std::string_view text);

private:
    void WriteLine(const std::string& line);

    std::FILE* m_file = nullptr;
    std::string m_timeLine;
};
