#pragma once

#include <string>

// courses.xml in the data folder: both course lists of the library
// (g_SingCourseList, g_MultiCourseList). The file declares "GB2312" and holds
// its texts as GB18030 bytes, which read as GBK wherever GBK can hold them.
class CCourseLibraryFile
{
public:
    static constexpr const char* FILE_NAME = "courses.xml";
    static constexpr const char* PRESENTATION_FILE = "Flarebox/Data/tavroPresentation.xml";

    // Replaces both lists with the courses of dataFolder/courses.xml whose
    // folders exist. A missing file gives empty lists; a malformed one is kept
    // aside first.
    static void Load(const std::string& dataFolder);

    // Writes both lists to dataFolder/courses.xml atomically. A course still
    // publishing (Status 1) is stored as failed (2).
    static bool Save(const std::string& dataFolder);

    // The document as Save writes it (GB18030 bytes).
    static std::string Serialize();
};
