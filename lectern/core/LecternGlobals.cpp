#include "lectern/core/LecternGlobals.h"

std::string g_SavePath;
std::string g_SingCourseDir;
std::string g_SingChapterDir;
std::string g_SingCourseName;
std::string g_SingChapterName;
std::string g_MultiCourseDir;
std::string g_MultiChapterDir;
std::string g_MultiCourseName;
std::string g_MultiChapterName;
std::string g_TeacherName;
std::string g_VideoDev;
std::string g_AudioDev;
int g_Style = 0;
int g_StartCount = 0;
int g_ShowShortcut = 0;
int g_ShowQuitConfirm = 0;

CourseList g_SingCourseList;
CourseList g_MultiCourseList;

void ResetSettings()
{
    for (std::string* text :
         {&g_SavePath, &g_SingCourseDir, &g_SingChapterDir, &g_SingCourseName, &g_SingChapterName, &g_MultiCourseDir,
          &g_MultiChapterDir, &g_MultiCourseName, &g_MultiChapterName, &g_TeacherName, &g_VideoDev, &g_AudioDev})
        text->clear();
    g_Style = 0;
    g_StartCount = 0;
    g_ShowShortcut = 0;
    g_ShowQuitConfirm = 0;
}

void FreeCourseLists()
{
    g_SingCourseList.clear();
    g_MultiCourseList.clear();
}
