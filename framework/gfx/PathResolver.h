#pragma once

#include <mutex>
#include <string>
#include <unordered_map>

// Turns the picture paths the windows build ("file://" + folder +
// "\images\Name.png") into paths of this file system: strips "file://",
// turns "\" into "/", collapses doubled separators and, when the exact path
// does not exist, matches each component case-insensitively. Results of the
// case-insensitive search are cached per input.
class CPathResolver
{
public:
    // The resolved path; when nothing matches, the normalised input.
    static std::string Resolve(const std::string& path);

    // The normalised form alone (no file-system access).
    static std::string Normalise(const std::string& path);

    // Forgets cached matches (tests that rename files call it).
    static void ClearCache();

private:
    static std::string MatchComponents(const std::string& normalised);
};

inline std::string ResolvePath(const std::string& path)
{
    return CPathResolver::Resolve(path);
}
