#pragma once

#include "leafer/server/CourseSite.h"

#include <string>
#include <vector>

// Decides what the viewer serves for a page: the document root is the folder
// that holds the course folder, so the catalogue's links to sibling courses
// and its "../<course>/001/..." redirects resolve, but the rest of the file
// system stays out of reach.
class CCourseLocation
{
public:
    static constexpr const char* VIEWER_FILE_NAME = "Leafer";
    static constexpr const char* MANIFEST_FILE_NAME = "imsmanifest.xml";
    static constexpr int MAX_LEVELS_ABOVE_PAGE = 3;

    // The page argument: the arguments after the program name joined by
    // blanks (a path with blanks may arrive unquoted, split into several),
    // made absolute against currentFolder. "" when there is none.
    static std::string PageArgument(const std::vector<std::string>& arguments, const std::string& currentFolder);

    // Root and default page for an absolute page path. The course folder is
    // the nearest folder at most three levels above the page that holds
    // imsmanifest.xml or the viewer; without one the page's own folder is the
    // root. The home folder and the folders that hold it are never course
    // folders, and a course folder directly in one of them or in "/" is its
    // own root.
    static CCourseSite ChooseSite(const std::string& pagePath);

    // "index.htm", then "index.html" in folder: the full path, or "".
    static std::string FindDefaultPage(const std::string& folder);

    // True for "/", the user's home folder and every folder that holds it:
    // served, their whole tree (the home's private files among them) would
    // be readable by every local user through 127.0.0.1.
    static bool IsTooWideToServe(const std::string& folder);
};
