#include "leafer/app/CourseLocation.h"

#include "framework/system/Path.h"

#include <sys/stat.h>

#include <cstdlib>

namespace {

bool IsFile(const std::string& path)
{
    struct stat info
    {
    };
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsCourseFolder(const std::string& folder)
{
    return IsFile(CPath::Join(folder, CCourseLocation::MANIFEST_FILE_NAME)) ||
           IsFile(CPath::Join(folder, CCourseLocation::VIEWER_FILE_NAME));
}

// Drops "." segments and resolves ".." textually, so the root and the page
// agree on one spelling of the path.
std::string Normalise(const std::string& path)
{
    std::vector<std::string> kept;
    size_t begin = 0;
    while (begin <= path.size()) {
        size_t end = path.find('/', begin);
        if (end == std::string::npos)
            end = path.size();
        std::string segment = path.substr(begin, end - begin);
        begin = end + 1;
        if (segment.empty() || segment == ".")
            continue;
        if (segment == "..") {
            if (!kept.empty())
                kept.pop_back();
            continue;
        }
        kept.push_back(segment);
    }
    std::string normalised;
    for (const std::string& segment : kept)
        normalised += "/" + segment;
    return normalised.empty() ? "/" : normalised;
}

} // namespace

std::string CCourseLocation::PageArgument(const std::vector<std::string>& arguments, const std::string& currentFolder)
{
    std::string joined;
    for (size_t i = 1; i < arguments.size(); ++i) {
        if (i > 1)
            joined += ' ';
        joined += arguments[i];
    }
    if (joined.empty())
        return {};
    if (joined.front() != '/')
        joined = CPath::Join(currentFolder, joined);
    return Normalise(joined);
}

CCourseSite CCourseLocation::ChooseSite(const std::string& pagePath)
{
    std::string page = Normalise(pagePath);
    std::string pageFolder = CPath::Parent(page);
    std::string root = pageFolder;
    std::string folder = pageFolder;
    // The climb stops below the home folder: a viewer or a manifest lying
    // in the home folder itself does not make the home a course folder.
    for (int level = 0; level < MAX_LEVELS_ABOVE_PAGE && !IsTooWideToServe(folder); ++level) {
        if (IsCourseFolder(folder)) {
            std::string parent = CPath::Parent(folder);
            // A course folder right under "/", the home folder or a folder
            // that holds the home is served alone: its catalogue's links to
            // sibling courses then fail, but nothing else of the user's
            // files is exposed.
            root = IsTooWideToServe(parent) ? folder : parent;
            break;
        }
        folder = CPath::Parent(folder);
    }
    CCourseSite site;
    site.m_root = root;
    site.m_defaultPage = root == "/" ? page.substr(1) : page.substr(root.size() + 1);
    return site;
}

bool CCourseLocation::IsTooWideToServe(const std::string& folder)
{
    if (folder == "/")
        return true;
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/')
        return false;
    std::string normalisedHome = Normalise(home);
    return normalisedHome == folder || normalisedHome.rfind(folder + "/", 0) == 0;
}

std::string CCourseLocation::FindDefaultPage(const std::string& folder)
{
    for (const char* name : {"index.htm", "index.html"}) {
        std::string path = CPath::Join(folder, name);
        if (IsFile(path))
            return path;
    }
    return {};
}
