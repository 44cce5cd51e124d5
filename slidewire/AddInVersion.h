#pragma once

#include <string>

// The add-in's own title and version, as its About form and its log show
// them.
class CAddInVersion
{
public:
    static constexpr const char* TITLE = "Slidewire";
    static constexpr int MAJOR = 7;
    static constexpr int MINOR = 4;
    static constexpr int REVISION = 208;

    // "版本信息 7.4 Build 208".
    static std::string VersionLine()
    {
        return "版本信息 " + std::to_string(MAJOR) + "." + std::to_string(MINOR) + " Build " + std::to_string(REVISION);
    }
};
