#include "lectern/core/CourseLibraryFile.h"

#include "lectern/core/LecternGlobals.h"

#include "framework/system/AtomicFile.h"
#include "framework/system/FileOperation.h"
#include "framework/system/Path.h"
#include "framework/system/TextCodec.h"

#include <glog/logging.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

bool Exists(const std::string& path)
{
    std::error_code error;
    return !path.empty() && fs::exists(path, error);
}

// The title a chapter folder's presentation file gives, when the file exists,
// parses and has one.
bool ReadPresentationTitle(const std::string& chapterFolder, std::string& title)
{
    pugi::xml_document presentation;
    std::string file = CPath::Join(chapterFolder, CCourseLibraryFile::PRESENTATION_FILE);
    if (!presentation.load_file(file.c_str(), pugi::parse_default, pugi::encoding_utf8))
        return false;
    pugi::xpath_node node = presentation.select_node("/presentation/properties/presentationtitle");
    if (!node)
        return false;
    title = node.node().text().as_string();
    return true;
}

// Chapters are the all-digit sub-folders holding a presentation file, in
// numeric order.
void RebuildChapters(CourseInfo& course)
{
    LOG(INFO) << "No chapters found.";
    std::vector<FolderEntry> folders;
    CFileOperation().ListFolderEntries(course.Path, folders, false, true, false);
    SortFolderEntries(folders);
    for (const FolderEntry& folder : folders) {
        std::string name = CPath::LastComponent(folder.Path);
        std::string title;
        if (name.empty() || !IsNumericString(name) || !ReadPresentationTitle(folder.Path, title))
            continue;
        course.Chapters.push_back(std::make_unique<ChapterInfo>(ChapterInfo{title, folder.Path}));
    }
}

void ReadStoredChapters(CourseInfo& course, pugi::xml_node chapters)
{
    for (pugi::xml_node chapter : chapters.children()) {
        if (chapter.type() != pugi::node_element)
            continue;
        std::string path = chapter.child("Path").text().as_string();
        std::error_code error;
        if (path.empty() || !fs::is_directory(path, error) ||
            !Exists(CPath::Join(path, CCourseLibraryFile::PRESENTATION_FILE)))
            continue;
        course.Chapters.push_back(
            std::make_unique<ChapterInfo>(ChapterInfo{chapter.child("Name").text().as_string(), path}));
    }
}

bool HasElementChild(pugi::xml_node node)
{
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_element)
            return true;
    }
    return false;
}

enum class ChapterRule
{
    FromFolder,
    StoredThenFolder
};

std::unique_ptr<CourseInfo> ReadCourse(pugi::xml_node element, ChapterRule rule)
{
    std::string path = element.child("Path").text().as_string();
    if (!Exists(path))
        return nullptr;
    auto course = std::make_unique<CourseInfo>();
    course->Name = element.child("Name").text().as_string();
    course->Path = path;
    int status = element.child("Status").text().as_int();
    // Stored state to (Status, row state); unknown values mean not published.
    switch (status) {
    case 0:
        course->Status = 0;
        course->Publishing = 0;
        break;
    case 1:
        course->Status = 1;
        course->Publishing = 0;
        break;
    case 2:
        course->Status = 2;
        course->Publishing = 2;
        break;
    case 3:
        course->Status = 3;
        course->Publishing = 3;
        break;
    case 4:
        course->Status = 4;
        course->Publishing = 2;
        break;
    default:
        break;
    }
    course->PublishURL = element.child("PublishURL").text().as_string();
    course->CreateTime = element.child("CreateTime").text().as_string();
    course->TeacherName = element.child("TeacherName").text().as_string();
    course->LastModTime = element.child("LastModTime").text().as_string();
    course->UploadPercent = 0.0f;

    pugi::xml_node chapters = element.child("Chapters");
    if (rule == ChapterRule::StoredThenFolder && HasElementChild(chapters))
        ReadStoredChapters(*course, chapters);
    else
        RebuildChapters(*course);
    course->Expanded = true;
    return course;
}

void ReadCourses(pugi::xml_node source, ChapterRule rule, CourseList& list)
{
    list.clear();
    for (pugi::xml_node element : source.children()) {
        if (element.type() != pugi::node_element)
            continue;
        if (auto course = ReadCourse(element, rule))
            list.push_back(std::move(course));
    }
}

void WriteCourse(pugi::xml_node list, const CourseInfo& course)
{
    pugi::xml_node element = list.append_child("Course");
    element.append_child("Name").text().set(course.Name.c_str());
    element.append_child("Path").text().set(course.Path.c_str());
    int status = course.Status == 1 ? 2 : course.Status;
    element.append_child("Status").text().set(std::to_string(status).c_str());
    element.append_child("PublishURL").text().set(course.PublishURL.c_str());
    element.append_child("TeacherName").text().set(course.TeacherName.c_str());
    element.append_child("CreateTime").text().set(course.CreateTime.c_str());
    element.append_child("LastModTime").text().set(course.LastModTime.c_str());
    pugi::xml_node chapters = element.append_child("Chapters");
    for (const auto& chapter : course.Chapters) {
        pugi::xml_node node = chapters.append_child("Chapter");
        node.append_child("Name").text().set(chapter->Name.c_str());
        node.append_child("Path").text().set(chapter->Path.c_str());
    }
}

bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream content;
    content << in.rdbuf();
    bytes = content.str();
    return true;
}

} // namespace

void CCourseLibraryFile::Load(const std::string& dataFolder)
{
    LOG(INFO) << "CLecternApp::LoadCourseXML";
    std::string path = CPath::Join(dataFolder, FILE_NAME);
    std::string bytes;
    pugi::xml_document document;
    bool read = ReadWholeFile(path, bytes);
    pugi::xml_parse_result parsed;
    if (read) {
        std::string text = CTextCodec::AnsiToUtf8(bytes);
        parsed = document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    }
    if (!read || !parsed) {
        LOG(INFO) << "Failed to load course XML.";
        if (read) {
            std::string aside = CAtomicFile::KeepAside(path);
            LOG(ERROR) << "courses.xml is malformed (" << parsed.description() << "); kept aside as " << aside;
        }
        FreeCourseLists();
        return;
    }

    LOG(INFO) << "Load Course XML.";
    pugi::xml_node root = document.document_element();
    pugi::xml_node single = root.child("SingCourseList");
    bool olderFormat = !single;
    ReadCourses(olderFormat ? root : single, ChapterRule::FromFolder, g_SingCourseList);
    if (olderFormat) {
        g_MultiCourseList.clear();
        return;
    }
    LOG(INFO) << "Load MultiCourse XML.";
    ReadCourses(root.child("MultiCourseList"), ChapterRule::StoredThenFolder, g_MultiCourseList);
}

std::string CCourseLibraryFile::Serialize()
{
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "GB2312";
    pugi::xml_node root = document.append_child("CourseList");
    pugi::xml_node single = root.append_child("SingCourseList");
    for (const auto& course : g_SingCourseList)
        WriteCourse(single, *course);
    pugi::xml_node multi = root.append_child("MultiCourseList");
    for (const auto& course : g_MultiCourseList)
        WriteCourse(multi, *course);

    std::ostringstream out;
    document.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
    return CTextCodec::Utf8ToAnsi(out.str());
}

bool CCourseLibraryFile::Save(const std::string& dataFolder)
{
    LOG(INFO) << "Save courses xml.";
    bool saved = CAtomicFile::Save(CPath::Join(dataFolder, FILE_NAME), Serialize());
    LOG(INFO) << (saved ? "Save courses xml success." : "Save courses xml failed.");
    return saved;
}
