#pragma once

#include <string>

// The open-file dialog that asks for a course page when the viewer was
// started without one and finds no index page beside itself.
class CPageDialog
{
public:
    static constexpr const char* NAME_FILTER = "*.htm;*.html";
    static constexpr const char* DEFAULT_NAME = "index.htm";
    static constexpr const char* DEFAULT_SUFFIX = "htm";

    // The chosen existing page, "" when cancelled or when no display can
    // show the dialog.
    static std::string AskForPage(const std::string& folder);
};
