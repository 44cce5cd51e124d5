#include "lectern/core/SettingsFile.h"

#include "lectern/core/LecternGlobals.h"
#include "lectern/core/SavePathChooser.h"

#include "framework/system/AtomicFile.h"
#include "framework/system/Path.h"

#include <glog/logging.h>
#include <pugixml.hpp>

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

void AppendText(pugi::xml_node parent, const char* name, const std::string& value)
{
    parent.append_child(name).text().set(value.c_str());
}

void AppendNumber(pugi::xml_node parent, const char* name, int value)
{
    parent.append_child(name).text().set(std::to_string(value).c_str());
}

std::string TextOf(pugi::xml_node parent, const char* name)
{
    return parent.child(name).text().as_string();
}

// Reads the installer's marker: its first line, trimmed, as a folder path
// with a trailing separator. The marker is deleted so that it is used once.
bool TakeSavePathMarker(const std::string& folder, std::string& savePath)
{
    std::string marker = CPath::Join(folder, CSettingsFile::SAVE_PATH_MARKER);
    std::ifstream in(marker);
    if (!in)
        return false;
    std::string line;
    std::getline(in, line);
    in.close();
    if (::unlink(marker.c_str()) != 0)
        LOG(WARNING) << "Cannot delete the save path marker " << marker;

    const char* blanks = " \t\r\n";
    size_t begin = line.find_first_not_of(blanks);
    if (begin == std::string::npos)
        return false;
    size_t end = line.find_last_not_of(blanks);
    savePath = CPath::WithTrailingSeparator(line.substr(begin, end - begin + 1));
    return true;
}

void UseDefaults(const std::string& dataFolder, const std::string& exeDir)
{
    LOG(INFO) << "Failed to load config XML. Use default values.";
    ResetSettings();
    for (const std::string& folder : {dataFolder, exeDir}) {
        if (!folder.empty() && TakeSavePathMarker(folder, g_SavePath))
            return;
    }
    g_SavePath = CSavePathChooser::DefaultSavePath();
}

void ReadCourseSection(pugi::xml_node course)
{
    pugi::xml_node single = course.child("SingCourse");
    if (!single) {
        // The older format: the values stand directly in the course element.
        g_SavePath = TextOf(course, "SavePath");
        g_SingCourseDir = TextOf(course, "CourseDir");
        g_SingChapterDir = TextOf(course, "ChapterDir");
        g_SingCourseName = TextOf(course, "CourseName");
        g_SingChapterName = TextOf(course, "ChapterName");
        g_TeacherName = TextOf(course, "TeacherName");
        return;
    }
    g_SavePath = TextOf(single, "SavePath");
    g_SingCourseDir = TextOf(single, "CourseDir");
    g_SingChapterDir = TextOf(single, "ChapterDir");
    g_SingCourseName = TextOf(single, "CourseName");
    g_SingChapterName = TextOf(single, "ChapterName");
    g_TeacherName = TextOf(single, "TeacherName");

    pugi::xml_node multi = course.child("MultiCourse");
    // Both sections hold the same save path; a missing or empty one in the
    // second section must not wipe the first.
    if (std::string multiSavePath = TextOf(multi, "SavePath"); !multiSavePath.empty())
        g_SavePath = multiSavePath;
    g_MultiCourseDir = TextOf(multi, "CourseDir");
    g_MultiChapterDir = TextOf(multi, "ChapterDir");
    g_MultiCourseName = TextOf(multi, "CourseName");
    g_MultiChapterName = TextOf(multi, "ChapterName");
}

} // namespace

void CSettingsFile::Load(const std::string& dataFolder, const std::string& exeDir)
{
    LOG(INFO) << "CLecternApp::LoadConfigXML";
    std::string path = CPath::Join(dataFolder, FILE_NAME);
    pugi::xml_document document;
    pugi::xml_parse_result parsed = document.load_file(path.c_str(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        if (parsed.status != pugi::status_file_not_found) {
            std::string aside = CAtomicFile::KeepAside(path);
            LOG(ERROR) << "config.xml is malformed (" << parsed.description() << "); kept aside as " << aside;
        }
        UseDefaults(dataFolder, exeDir);
        return;
    }

    // Every value the file lacks is empty or 0, as at the start of the program.
    ResetSettings();
    pugi::xml_node root = document.first_child();
    while (root && root.type() != pugi::node_element)
        root = root.next_sibling();
    pugi::xml_node course = root.child("course");
    ReadCourseSection(course);
    g_Style = course.child("Style").text().as_bool() ? 1 : 0;
    g_VideoDev = TextOf(root.child("media"), "VideoDev");
    g_AudioDev = TextOf(root.child("media"), "AudioDev");
    pugi::xml_node setting = root.child("setting");
    g_StartCount = setting.child("StartCount").text().as_int();
    g_ShowShortcut = setting.child("ShowShortcut").text().as_bool() ? 1 : 0;
    g_ShowQuitConfirm = setting.child("ShowQuitConfirm").text().as_bool() ? 1 : 0;
}

std::string CSettingsFile::Serialize()
{
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";

    pugi::xml_node root = document.append_child("config");
    pugi::xml_node course = root.append_child("course");
    pugi::xml_node single = course.append_child("SingCourse");
    AppendText(single, "SavePath", g_SavePath);
    AppendText(single, "CourseDir", g_SingCourseDir);
    AppendText(single, "ChapterDir", g_SingChapterDir);
    AppendText(single, "CourseName", g_SingCourseName);
    AppendText(single, "ChapterName", g_SingChapterName);
    AppendText(single, "TeacherName", g_TeacherName);
    pugi::xml_node multi = course.append_child("MultiCourse");
    AppendText(multi, "SavePath", g_SavePath);
    AppendText(multi, "CourseDir", g_MultiCourseDir);
    AppendText(multi, "ChapterDir", g_MultiChapterDir);
    AppendText(multi, "CourseName", g_MultiCourseName);
    AppendText(multi, "ChapterName", g_MultiChapterName);
    AppendText(multi, "TeacherName", g_TeacherName);
    AppendNumber(course, "Style", g_Style);
    pugi::xml_node media = root.append_child("media");
    AppendText(media, "VideoDev", g_VideoDev);
    AppendText(media, "AudioDev", g_AudioDev);
    pugi::xml_node setting = root.append_child("setting");
    AppendNumber(setting, "StartCount", g_StartCount);
    AppendNumber(setting, "ShowShortcut", g_ShowShortcut);
    AppendNumber(setting, "ShowQuitConfirm", g_ShowQuitConfirm);

    std::ostringstream out;
    document.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

bool CSettingsFile::Save(const std::string& dataFolder)
{
    LOG(INFO) << "Save config.";
    bool saved = CAtomicFile::Save(CPath::Join(dataFolder, FILE_NAME), Serialize());
    LOG(INFO) << (saved ? "Save config success." : "Save config failed.");
    return saved;
}
