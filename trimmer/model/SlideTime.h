#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The clip editor's conversions between "HH:MM:SS" texts, seconds and
// milliseconds, and its small text helpers.

// Exactly three ":"-separated pieces, each read like atoi; hours clamped to
// 99, minutes and seconds to 59 (negative values stay). Anything else is 0.
std::int64_t TimeTextToSeconds(const std::string& text);

// A time of day: hours wrap at 24.
std::string SecondsToTimeText(std::int64_t seconds);

// Milliseconds rounded half up to whole seconds, "%02d:%02d:%02d" with hours
// not limited.
std::string MsToTimeText(std::int64_t milliseconds);

// The non-empty pieces of text between occurrences of delimiter.
std::vector<std::string> SplitText(const std::string& text, const std::string& delimiter);

// Splits at the last "\" or "/": folder before it, name after it.
void SplitPathName(const std::string& path, std::string& folder, std::string& name);
