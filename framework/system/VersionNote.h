#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Reads the version note that the build writes into the suite's programs
// (section ".note.tavro.version", owner "Tavro", four 16-bit numbers) from an
// executable file, and compares versions number by number.
class CVersionNote
{
public:
    using Version = std::array<uint16_t, 4>;

    static constexpr const char* SECTION_NAME = ".note.tavro.version";
    static constexpr const char* NO_VERSION_TEXT = "0.0.0.0";

    // The version in the file; nothing when the file is missing, is no ELF
    // file or carries no note.
    static std::optional<Version> ReadFileVersion(const std::string& path);

    // "%d.%d.%d.%d" of the file's version, "0.0.0.0" when it has none.
    static std::string GetFileVersionString(const std::string& path);

    // Parses "a.b.c.d" (missing parts count 0); nothing when malformed.
    static std::optional<Version> Parse(std::string_view text);

    // Negative, zero or positive as left is lower, equal or higher, comparing
    // the four numbers in order (so 7.10 is higher than 7.9).
    static int Compare(const Version& left, const Version& right);
    static int CompareTexts(std::string_view left, std::string_view right);
};
