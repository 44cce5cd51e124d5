#include "lectern/core/SettingsFile.h"

#include "lectern/core/LecternGlobals.h"
#include "lectern/core/SavePathChooser.h"

#include "framework/system/AsciiText.h"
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

    const std::string_view folderPath = CAsciiText::Trim(line);
    if (folderPath.empty())
        return false;
    savePath = CPath::WithTrailingSeparator(folderPath);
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

// The settings globals of one course block: the single-chapter block
// (SingCourse) or the multi-chapter one (MultiCourse). Both blocks hold the
// save path and the teacher's name; the name is read from the single-chapter
// block only.
struct CourseBlock
{
    const char* element;
    std::string& courseDir;
    std::string& chapterDir;
    std::string& courseName;
    std::string& chapterName;
    bool readsTeacherName;
};

CourseBlock SingleCourseBlock()
{
    return {"SingCourse", g_SingCourseDir, g_SingChapterDir, g_SingCourseName, g_SingChapterName, true};
}

CourseBlock MultiCourseBlock()
{
    return {"MultiCourse", g_MultiCourseDir, g_MultiChapterDir, g_MultiCourseName, g_MultiChapterName, false};
}

// Reads one course block into the globals, which hold their reset values.
// A missing or empty save path in one block must not wipe the other's.
void ReadCourseBlock(pugi::xml_node node, const CourseBlock& block)
{
    if (std::string savePath = TextOf(node, "SavePath"); !savePath.empty())
        g_SavePath = savePath;
    block.courseDir = TextOf(node, "CourseDir");
    block.chapterDir = TextOf(node, "ChapterDir");
    block.courseName = TextOf(node, "CourseName");
    block.chapterName = TextOf(node, "ChapterName");
    if (block.readsTeacherName)
        g_TeacherName = TextOf(node, "TeacherName");
}

void WriteCourseBlock(pugi::xml_node course, const CourseBlock& block)
{
    pugi::xml_node node = course.append_child(block.element);
    AppendText(node, "SavePath", g_SavePath);
    AppendText(node, "CourseDir", block.courseDir);
    AppendText(node, "ChapterDir", block.chapterDir);
    AppendText(node, "CourseName", block.courseName);
    AppendText(node, "ChapterName", block.chapterName);
    AppendText(node, "TeacherName", g_TeacherName);
}

void ReadCourseSection(pugi::xml_node course)
{
    const CourseBlock single = SingleCourseBlock();
    if (!course.child(single.element)) {
        // The older format: the single-chapter values stand directly in the
        // course element.
        ReadCourseBlock(course, single);
        return;
    }
    ReadCourseBlock(course.child(single.element), single);
    const CourseBlock multi = MultiCourseBlock();
    ReadCourseBlock(course.child(multi.element), multi);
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
    WriteCourseBlock(course, SingleCourseBlock());
    WriteCourseBlock(course, MultiCourseBlock());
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
