#include "trimmer/model/SlideTime.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

std::vector<std::string> SplitText(const std::string& text, const std::string& delimiter)
{
    std::vector<std::string> pieces;
    if (delimiter.empty()) {
        if (!text.empty())
            pieces.push_back(text);
        return pieces;
    }
    size_t start = 0;
    while (start <= text.size()) {
        size_t found = text.find(delimiter, start);
        std::string piece = text.substr(start, found == std::string::npos ? std::string::npos : found - start);
        if (!piece.empty())
            pieces.push_back(piece);
        if (found == std::string::npos)
            break;
        start = found + delimiter.size();
    }
    return pieces;
}

std::int64_t TimeTextToSeconds(const std::string& text)
{
    std::vector<std::string> pieces = SplitText(text, ":");
    if (pieces.size() != 3)
        return 0;
    std::int64_t hours = std::min(std::atoi(pieces[0].c_str()), 99);
    std::int64_t minutes = std::min(std::atoi(pieces[1].c_str()), 59);
    std::int64_t seconds = std::min(std::atoi(pieces[2].c_str()), 59);
    return hours * 3600 + minutes * 60 + seconds;
}

std::string SecondsToTimeText(std::int64_t seconds)
{
    std::int64_t inDay = ((seconds % 86400) + 86400) % 86400;
    char text[32];
    std::snprintf(text, sizeof(text), "%02d:%02d:%02d", static_cast<int>(inDay / 3600),
                  static_cast<int>(inDay % 3600 / 60), static_cast<int>(inDay % 60));
    return text;
}

std::string MsToTimeText(std::int64_t milliseconds)
{
    auto seconds = static_cast<std::int64_t>(static_cast<double>(milliseconds) / 1000.0 + 0.5);
    char text[48];
    std::snprintf(text, sizeof(text), "%02lld:%02d:%02d", static_cast<long long>(seconds / 3600),
                  static_cast<int>(seconds % 3600 / 60), static_cast<int>(seconds % 60));
    return text;
}

void SplitPathName(const std::string& path, std::string& folder, std::string& name)
{
    size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos) {
        folder.clear();
        name = path;
        return;
    }
    folder = path.substr(0, slash);
    name = path.substr(slash + 1);
}
