#pragma once

#include <optional>
#include <string>

namespace trimmer {

// The folders of the chapter the editor opens.
struct SChapterFolders
{
    std::string dataFolder;    // absolute, <chapter>/Flarebox/Data, no trailing separator
    std::string chapterFolder; // absolute, the text before the last "/Flarebox/Data"
};

// The folders named by the command-line argument: made absolute against the
// current folder ("\" read as "/", "." and ".." resolved), it must name
// <chapter>/Flarebox/Data (a final "/" optional), and the chapter folder must
// be neither empty, "/" nor the home folder. Nothing otherwise, so that a
// save or a restore can never copy or delete a folder above the chapter.
std::optional<SChapterFolders> ResolveChapterFolders(const std::string& argument, const std::string& currentFolder,
                                                     const std::string& homeFolder);

} // namespace trimmer
