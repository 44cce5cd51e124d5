#include "lectern/core/CourseFolderPlanner.h"

#include "lectern/core/LecternGlobals.h"

#include "framework/system/AsciiText.h"
#include "framework/system/FileOperation.h"
#include "framework/system/Path.h"
#include "framework/system/TextCodec.h"

#include <glog/logging.h>
#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

constexpr const char* CAPTION_ERROR = "出错";
constexpr const char* CAPTION_NOTICE = "提示";
constexpr const char* NAME_WARNING = "课程名称不能包含\\ / : * ?< > |符号";
constexpr const char* INIT_FAILED = "初始化课程出错，请稍后重试";

CourseMessage Error(const char* text)
{
    return CourseMessage{CAPTION_ERROR, text};
}

bool IsFolder(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

bool Exists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// Creates one folder level unless a folder is already there.
bool MakeFolder(const std::string& path)
{
    if (IsFolder(path)) {
        return true;
    }
    std::error_code error;
    return std::filesystem::create_directory(path, error) || IsFolder(path);
}

// Chapter folders are numbered with at least this many digits ("001").
constexpr std::size_t CHAPTER_NUMBER_DIGITS = 3;

std::vector<FolderEntry> SortedSubFolders(const std::string& courseDir)
{
    std::vector<FolderEntry> entries;
    CFileOperation().ListFolderEntries(courseDir, entries, false, true, false);
    SortFolderEntries(entries);
    return entries;
}

} // namespace

CCourseFolderPlanner::CCourseFolderPlanner() : CCourseFolderPlanner(CopyFolderTree) {}

CCourseFolderPlanner::CCourseFolderPlanner(Copier copier) : m_copier(std::move(copier)) {}

std::optional<CourseMessage> CCourseFolderPlanner::CheckName(const std::string& name, const char* emptyText,
                                                             const char* longText)
{
    if (name.empty()) {
        return Error(emptyText);
    }
    if (CTextCodec::AnsiByteLength(name) > MAX_NAME_BYTES) {
        return Error(longText);
    }
    return std::nullopt;
}

std::optional<CourseMessage> CCourseFolderPlanner::Validate(CourseRequest& request)
{
    request.Title = std::string(CAsciiText::Trim(request.Title));
    if (auto message = CheckName(request.Title, "请输入课程名称", "课程名称最长为30个字符，请重新输入")) {
        return message;
    }
    // The title becomes a folder name below the save folder: a pasted or
    // proposed name must not lead elsewhere.
    if (!IsValidFolderName(request.Title)) {
        return Error(NAME_WARNING);
    }
    if (auto message = CheckName(request.Lecturer, "请输入主讲人姓名", "主讲人姓名最长为30个字符，请重新输入")) {
        return message;
    }
    if (request.Style == 1) {
        request.Chapter = std::string(CAsciiText::Trim(request.Chapter));
        if (auto message = CheckName(request.Chapter, "请输入章节名称", "章节名称最长为30个字符，请重新输入")) {
            return message;
        }
    }
    if (request.SavePath.empty()) {
        return Error("保存目录为空，请先在设置菜单选择保存路径");
    }
    // The course library stores paths as text: a folder name that is no UTF-8
    // could not be written back and the course would be lost at the next
    // start, so such a folder is refused before anything is recorded into it.
    if (!CTextCodec::IsValidUtf8(request.SavePath)) {
        return Error("保存目录的名称含有无法识别的字符，请在设置菜单重新选择保存路径");
    }
    return std::nullopt;
}

bool CCourseFolderPlanner::IsValidFolderName(const std::string& title)
{
    if (title.empty() || title == "." || title == "..") {
        return false;
    }
    constexpr std::string_view refused = "\\/:*?\"<>|";
    for (std::size_t i = 0; i < title.size(); ++i) {
        const auto byte = static_cast<unsigned char>(title[i]);
        if (byte < 0x20 || byte == 0x7F || refused.find(static_cast<char>(byte)) != std::string_view::npos) {
            return false;
        }
        // U+0080 to U+009F, the second set of control characters.
        if (byte == 0xC2 && i + 1 < title.size()) {
            const auto next = static_cast<unsigned char>(title[i + 1]);
            if (next >= 0x80 && next <= 0x9F) {
                return false;
            }
        }
    }
    return true;
}

std::optional<CourseMessage> CCourseFolderPlanner::CopyTemplate(const std::string& source,
                                                                const std::string& destination) const
{
    if (!m_copier(source, destination)) {
        LOG(ERROR) << "Cannot copy the template " << source << " to " << destination;
        return Error(INIT_FAILED);
    }
    return std::nullopt;
}

std::optional<CourseMessage> CCourseFolderPlanner::Prepare(const CourseRequest& request, CoursePlan& plan) const
{
    if (!IsFolder(request.SavePath)) {
        std::error_code error;
        std::filesystem::create_directories(request.SavePath, error);
        if (!IsFolder(request.SavePath)) {
            return Error("保存目录创建失败，请手动创建或重新设置");
        }
    }
    const bool multi = request.Style == 1;
    const std::string styleDir = CPath::Join(request.SavePath, multi ? MULTI_FOLDER : SINGLE_FOLDER);
    const std::string courseDir = CPath::Join(styleDir, request.Title);
    if (!MakeFolder(styleDir) || !MakeFolder(courseDir)) {
        LOG(ERROR) << "Cannot create the course folder " << courseDir;
        return CourseMessage{CAPTION_NOTICE, "创建目录失败，请重新录制"};
    }
    if (multi && CheckChapterName(courseDir, request.Chapter)) {
        return Error("章节名称已存在，请输入其它章节名");
    }
    if (!multi && IsContainCourse(courseDir)) {
        return CourseMessage{CAPTION_NOTICE, "课程名称已存在，请输入其它名称"};
    }
    if (!Exists(CPath::Join(courseDir, "model"))) {
        if (auto message = CopyTemplate(CPath::Join(request.ExeDir, "Template", "Basic"), courseDir)) {
            return message;
        }
    }
    // A single-chapter course has the one chapter 001: an unrecorded one left
    // over from an abandoned start is filled again.
    const std::string number = multi ? NextChapterNumber(courseDir) : SINGLE_CHAPTER_NUMBER;
    const std::string chapterDir = CPath::Join(courseDir, number);
    if (auto message = CopyTemplate(CPath::Join(request.ExeDir, "Template", "Course"), chapterDir)) {
        return message;
    }
    // Recording writes into these; they exist even without a template.
    for (const char* folder : {"Data", "Images"}) {
        std::error_code error;
        const std::string path = CPath::Join(chapterDir, "Flarebox", folder);
        std::filesystem::create_directories(path, error);
        if (!IsFolder(path)) {
            LOG(ERROR) << "Cannot create " << path;
            return Error(INIT_FAILED);
        }
    }
    plan.CourseDir = courseDir;
    plan.ChapterDir = chapterDir;
    plan.CourseName = request.Title;
    plan.ChapterName = multi ? request.Chapter : SINGLE_CHAPTER_NAME;
    plan.TeacherName = request.Lecturer;
    return std::nullopt;
}

void CCourseFolderPlanner::ApplyToSettings(int style, const CoursePlan& plan)
{
    if (style == 1) {
        g_MultiChapterName = plan.ChapterName;
        g_MultiChapterDir = plan.ChapterDir;
        g_MultiCourseName = plan.CourseName;
        g_MultiCourseDir = plan.CourseDir;
    } else {
        g_SingChapterName = plan.ChapterName;
        g_SingChapterDir = plan.ChapterDir;
        g_SingCourseName = plan.CourseName;
        g_SingCourseDir = plan.CourseDir;
    }
    g_TeacherName = plan.TeacherName;
}

bool CCourseFolderPlanner::IsContainCourse(const std::string& courseDir)
{
    for (const FolderEntry& entry : SortedSubFolders(courseDir)) {
        if (Exists(CPath::Join(entry.Path, "Flarebox", "Data", "tavroPresentation.xml"))) {
            return true;
        }
    }
    return false;
}

bool CCourseFolderPlanner::CheckChapterName(const std::string& courseDir, const std::string& chapter)
{
    const std::string path = CPath::Join(courseDir, "navigate", "navigate.xml");
    if (!Exists(path)) {
        return false;
    }
    pugi::xml_document document;
    if (!document.load_file(path.c_str())) {
        // The titles cannot be compared: the name counts as taken.
        LOG(WARNING) << "Cannot read " << path;
        return true;
    }
    for (const pugi::xml_node item : document.child("navigates").children()) {
        if (item.type() == pugi::node_element && chapter == item.child("description").text().get()) {
            return true;
        }
    }
    return false;
}

std::string CCourseFolderPlanner::NextChapterNumber(const std::string& courseDir)
{
    // A folder counts with the number its name begins with ("7a" counts 7,
    // "model" 0). The numbers are compared and counted on as digit texts, so
    // a name beyond the range of an int ("2147483647") still gives the number
    // after it instead of wrapping around.
    std::string largest = "0";
    for (const FolderEntry& entry : SortedSubFolders(courseDir)) {
        const std::string leading = entry.Title.substr(0, entry.Title.find_first_not_of("0123456789"));
        if (CompareDigitValues(leading, largest) > 0)
            largest = leading;
    }
    std::string number = DigitsPlusOne(largest);
    number.erase(0, number.find_first_not_of('0')); // never all zeros: it is at least 1
    if (number.size() < CHAPTER_NUMBER_DIGITS)
        number.insert(0, CHAPTER_NUMBER_DIGITS - number.size(), '0');
    return number;
}
