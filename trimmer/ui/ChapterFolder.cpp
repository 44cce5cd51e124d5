#include "trimmer/ui/ChapterFolder.h"

#include <algorithm>
#include <filesystem>

namespace trimmer {

namespace {

const std::string DATA_SUFFIX = "/Flarebox/Data";

std::string Normalised(const std::string& path)
{
    std::string text = std::filesystem::path(path).lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

} // namespace

std::optional<SChapterFolders> ResolveChapterFolders(const std::string& argument, const std::string& currentFolder,
                                                     const std::string& homeFolder)
{
    if (argument.empty()) {
        return std::nullopt;
    }
    std::string text = argument;
    std::replace(text.begin(), text.end(), '\\', '/');
    if (text.front() != '/') {
        if (currentFolder.empty()) {
            return std::nullopt;
        }
        text = currentFolder + "/" + text;
    }
    const std::string data = Normalised(text);
    if (data.size() <= DATA_SUFFIX.size() ||
        data.compare(data.size() - DATA_SUFFIX.size(), DATA_SUFFIX.size(), DATA_SUFFIX) != 0) {
        return std::nullopt;
    }
    const std::string chapter = data.substr(0, data.size() - DATA_SUFFIX.size());
    if (chapter.empty() || chapter == "/" || (!homeFolder.empty() && chapter == Normalised(homeFolder))) {
        return std::nullopt;
    }
    return SChapterFolders{data, chapter};
}

} // namespace trimmer
