#pragma once

#include <optional>
#include <string>
#include <vector>

// The command line of skindemo:
//   skindemo [--program-folder DIR] [--screenshot FILE]
//   skindemo [--program-folder DIR] --rename-edit
//   skindemo [--program-folder DIR] --message-box LAYOUT ICON CAPTION TEXT
//            [--size WxH] [--ok TEXT] [--cancel TEXT]
// --program-folder names the folder whose images/ the pictures come from
// (the program's own folder without it). --rename-edit shows the rename box
// alone, with the focus; Enter in it prints its text and ends the program.
class CSkinDemoOptions
{
public:
    static constexpr int EXIT_USAGE = 64;
    static constexpr const char* USAGE =
        "usage: skindemo [--program-folder DIR] [--screenshot FILE]\n"
        "       skindemo [--program-folder DIR] --rename-edit\n"
        "       skindemo [--program-folder DIR] --message-box LAYOUT ICON CAPTION TEXT [--size WxH] [--ok TEXT] "
        "[--cancel TEXT]\n";

    // Nothing when the arguments are not a valid command line.
    static std::optional<CSkinDemoOptions> Parse(const std::vector<std::string>& arguments);

    std::string programFolder;
    std::string screenshot;
    bool renameEdit = false;
    bool messageBox = false;
    int layout = 0;
    int icon = 0;
    std::string caption;
    std::string text;
    int width = 0; // 0: the box's own size
    int height = 0;
    std::string okText;
    std::string cancelText;
};
