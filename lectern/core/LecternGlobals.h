#pragma once

#include "lectern/core/CourseInfo.h"
#include "skin/ProgramFolder.h"

#include <string>

// Process-wide state of the recorder, used on the GUI thread only.

// The program folder, g_ExeDir, is declared with the skin: skin/ProgramFolder.h.

// Settings, loaded from and saved to config.xml.
extern std::string g_SavePath; // ends with a separator
extern std::string g_SingCourseDir;
extern std::string g_SingChapterDir;
extern std::string g_SingCourseName;
extern std::string g_SingChapterName;
extern std::string g_MultiCourseDir;
extern std::string g_MultiChapterDir;
extern std::string g_MultiCourseName;
extern std::string g_MultiChapterName;
extern std::string g_TeacherName;
extern std::string g_VideoDev;
extern std::string g_AudioDev;
extern int g_Style; // 0 single-chapter course, 1 multi-chapter course
extern int g_StartCount;
extern int g_ShowShortcut;
extern int g_ShowQuitConfirm;

// The course library, loaded from and saved to courses.xml.
extern CourseList g_SingCourseList;
extern CourseList g_MultiCourseList;

// Puts every setting back to its initial value (empty or 0).
void ResetSettings();

// Deletes every course record of both lists.
void FreeCourseLists();
