#pragma once

#include <string>

// navigate/cloudconfig.xml of a course folder, written before every upload:
// it tells the cloud's course pages whose course it is (the teacher's name)
// and on which site.
class CCloudConfigFile
{
public:
    static constexpr const char* RELATIVE_PATH = "navigate/cloudconfig.xml";
    static constexpr const char* SITE_CODE = "gyhtjdanrk";

    // The file's bytes for a teacher's name (UTF-8; characters markup
    // reserves are escaped).
    static std::string Bytes(const std::string& teacherName);
    // Saves the file into the course folder at once or not at all; false
    // (logged) when it cannot be written.
    static bool Write(const std::string& courseFolder, const std::string& teacherName);
};
