#include "lectern/app/MulChapterListCtrl.h"
#include "lectern/app/tests/CourseListTestSupport.h"
#include "lectern/core/LecternGlobals.h"
#include "lectern/core/PackageWriter.h"
#include "skin/ListItemData.h"

#include "framework/system/TextCodec.h"
#include "framework/window/Menu.h"
#include "framework/window/MenuWindow.h"
#include "framework/window/tests/GuiTestSupport.h"

#include "tests/support/ScopedEnv.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWheelEvent>

#include <filesystem>
#include <sys/stat.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace fs = std::filesystem;

namespace {

using EArea = CMulChapterListCtrl::EArea;

std::string ChapterNumber(int n)
{
    char text[8];
    std::snprintf(text, sizeof text, "%03d", n);
    return text;
}

class MulChapterListTest : public CCourseListFixture
{
protected:
    void SetUp() override
    {
        CCourseListFixture::SetUp();
        g_Style = 1;
        g_VideoDev = "camera";
        g_AudioDev.clear();
        g_SavePath = m_tree.PathOf("save/");
    }
    void TearDown() override
    {
        m_dialog.reset();
        g_VideoDev.clear();
        g_Style = 0;
        CCourseListFixture::TearDown();
    }

    std::string CourseFolder(const std::string& name) const { return g_SavePath + "多章节/" + name; }

    // A multi-chapter course on disk with its package files, appended to the
    // library; chapter n is named "第n讲" and lives in the given folder.
    CourseInfo& AddCourse(const std::string& name, const std::vector<std::string>& folders, int status = 0)
    {
        const std::string folder = CourseFolder(name);
        const std::string relative = folder.substr(m_tree.Root().size() + 1);
        m_tree.MakeFolder(relative + "/navigate");
        auto course = std::make_unique<CourseInfo>();
        course->Name = name;
        course->Path = folder;
        course->Status = status;
        for (std::size_t i = 0; i < folders.size(); ++i) {
            const std::string chapterName = "第" + std::to_string(i + 1) + "讲";
            m_tree.WriteFile(relative + "/" + folders[i] + "/Flarebox/Data/tavroPresentation.xml",
                             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<presentation><properties><title><![CDATA[" +
                                 chapterName + "]]></title></properties><slides/></presentation>\n");
            auto info = std::make_unique<ChapterInfo>();
            info->Name = chapterName;
            info->Path = folder + "/" + folders[i];
            course->Chapters.push_back(std::move(info));
        }
        CPackageWriter::MultiCreateChapterXML(name, folder);
        g_MultiCourseList.push_back(std::move(course));
        return *g_MultiCourseList.back();
    }

    static std::vector<std::string> Numbered(int count)
    {
        std::vector<std::string> folders;
        for (int i = 1; i <= count; ++i)
            folders.push_back(ChapterNumber(i));
        return folders;
    }

    CCourseTestDlg& Dlg() { return *m_dialog; }

    CMulChapterListCtrl& Open()
    {
        m_dialog = std::make_unique<CCourseTestDlg>();
        Dlg().m_dataFolder = m_tree.PathOf("data/");
        EXPECT_TRUE(Dlg().Create(CLecternDlg::IDD));
        Dlg().ShowWindow(SW_SHOW);
        Dlg().MoveWindow(-500, 0, CLecternDlg::WIDTH, CLecternDlg::HEIGHT);
        m_answerer->m_asked.clear();
        auto* list = dynamic_cast<CMulChapterListCtrl*>(Dlg().m_listMulti->Window());
        EXPECT_NE(list, nullptr);
        EXPECT_TRUE(list->IsWindowVisible());
        return *list;
    }

    static void Move(CWnd& wnd, int x, int y) { MouseMove(wnd, ScreenPoint(wnd, x, y)); }
    static void Click(CWnd& wnd, int x, int y, Qt::MouseButton button = Qt::LeftButton)
    {
        const QPoint at = ScreenPoint(wnd, x, y);
        MouseMove(wnd, at);
        MousePress(wnd, at, button);
        MouseRelease(wnd, at, button);
    }
    // The arrow of a course row with the view at the top.
    static void Expand(CMulChapterListCtrl& list, int row) { Click(list, 283, row * 40 + 20); }

    // Opens the context menu of a row, lets look run on it, then chooses
    // entry (or closes the menu for -1).
    void WithMenu(CMulChapterListCtrl& list, int row, const std::function<void(const CMenu&)>& look, int entry)
    {
        bool shown = false;
        QTimer::singleShot(20, [&] {
            auto* window = dynamic_cast<CMenuWindow*>(CWnd::FromHandle(CMenu::TrackingWindow(0)));
            ASSERT_NE(window, nullptr);
            shown = true;
            look(window->Menu());
            if (entry < 0) {
                CMenu::EndTracking();
                return;
            }
            const CRect item = window->ItemRect(entry);
            const QPoint at = ScreenPoint(*window, item.left + 5, item.top + item.Height() / 2);
            MouseMove(*window, at);
            MousePress(*window, at);
            MouseRelease(*window, at);
        });
        Click(list, 100, row * 40 + 20, Qt::RightButton);
        PumpFor(20);
        EXPECT_TRUE(shown);
    }

    void StartRename(CMulChapterListCtrl& list, int row, const std::string& name)
    {
        WithMenu(
            list, row, [](const CMenu&) {}, 0);
        ASSERT_TRUE(list.IsRenaming());
        ASSERT_TRUE(list.RenameEdit().IsWindowVisible());
        list.RenameEdit().SetWindowText(name);
    }

    static void PressEnter(CMulChapterListCtrl& list)
    {
        auto* line = qobject_cast<QLineEdit*>(list.RenameEdit().GetWidget()->focusProxy());
        QWidget* target = line != nullptr ? static_cast<QWidget*>(line) : list.RenameEdit().GetWidget();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &release);
    }

    // A stub program that writes its arguments, one a line, into file.
    void WriteStub(const std::string& path, const std::string& file)
    {
        const std::string stub = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + file +
                                 ".tmp'\nmv '" + file + ".tmp' '" + file + "'\n";
        m_tree.WriteFile(path.substr(m_tree.Root().size() + 1), stub);
        ::chmod(path.c_str(), 0755);
    }

    static std::string RowName(CMulChapterListCtrl& list, int row)
    {
        const ListItemData* record = list.RowRecord(row);
        if (record == nullptr)
            return "<none>";
        const bool course = record->m_chapterIndex == -1;
        return (course ? "" : Text(At(record->m_element, {1})) + ".") + Text(At(record->m_element, {2}));
    }
    static std::vector<std::string> Rows(CMulChapterListCtrl& list)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < list.GetCount(); ++i)
            rows.push_back(RowName(list, i));
        return rows;
    }

    std::unique_ptr<CCourseTestDlg> m_dialog;
};

TEST_F(MulChapterListTest, ArrowsInsertAndRemoveExactlyTheCoursesChapters)
{
    AddCourse("甲 <课>", Numbered(3));
    AddCourse("乙", Numbered(2));
    AddCourse("丙", Numbered(1));
    CMulChapterListCtrl& list = Open();
    EXPECT_THAT(Rows(list), ElementsAre("甲 <课>", "乙", "丙"));

    Expand(list, 1);
    EXPECT_THAT(Rows(list), ElementsAre("甲 <课>", "乙", "1.第1讲", "2.第2讲", "丙"));
    Expand(list, 0);
    EXPECT_THAT(Rows(list), ElementsAre("甲 <课>", "1.第1讲", "2.第2讲", "3.第3讲", "乙", "1.第1讲", "2.第2讲", "丙"));
    EXPECT_EQ(list.RowRecord(5)->m_courseIndex, 1);
    EXPECT_EQ(list.RowRecord(5)->m_chapterIndex, 0);
    for (const auto& [course, row] : {std::pair{0, 0}, {1, 4}, {2, 7}, {3, -1}, {-1, -1}})
        EXPECT_EQ(list.GetCourseRowIndex(course), row) << course;

    // A rebuild keeps the expanded courses expanded.
    list.MakeList();
    EXPECT_EQ(list.GetCount(), 8);
    Expand(list, 0);
    EXPECT_THAT(Rows(list), ElementsAre("甲 <课>", "乙", "1.第1讲", "2.第2讲", "丙"));
    for (const auto& [course, row] : {std::pair{0, 0}, {1, 1}, {2, 4}})
        EXPECT_EQ(list.GetCourseRowIndex(course), row) << course;
}

TEST_F(MulChapterListTest, HotSpotsOfCourseAndChapterRows)
{
    struct Case
    {
        int x;
        int y;
        EArea course;
        EArea chapter;
    };
    const Case cases[] = {
        {218, 11, EArea::Watch, EArea::Cut},     {236, 29, EArea::Watch, EArea::Cut},
        {217, 20, EArea::None, EArea::None},     {237, 20, EArea::None, EArea::None},
        {230, 10, EArea::None, EArea::None},     {230, 30, EArea::None, EArea::None},
        {248, 11, EArea::Publish, EArea::Watch}, {266, 29, EArea::Publish, EArea::Watch},
        {274, 11, EArea::Arrow, EArea::None},    {292, 29, EArea::Arrow, EArea::None},
        {293, 20, EArea::None, EArea::None},     {10, 20, EArea::None, EArea::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CMulChapterListCtrl::HitArea(CPoint(c.x, c.y), true), c.course) << c.x << "," << c.y;
        EXPECT_EQ(CMulChapterListCtrl::HitArea(CPoint(c.x, c.y), false), c.chapter) << c.x << "," << c.y;
    }
}

TEST_F(MulChapterListTest, RowImagesShowOnlyOnHoverOrSelection)
{
    AddCourse("甲", Numbered(2));
    AddCourse("乙", Numbered(1), 3);
    CMulChapterListCtrl& list = Open();
    Expand(list, 0);
    auto images = [&](int row) {
        CMarkupElement* root = list.RowElement(row);
        const bool course = list.RowRecord(row)->m_chapterIndex == -1;
        return Source(At(root, {0})) + " " + Source(At(root, {3})) + " " + Source(At(root, {4})) +
               (course ? " " + Source(At(root, {5})) : "");
    };
    // The click that expanded row 0 selected it.
    EXPECT_EQ(images(0), "video_ico3.png v_watch_ico4.png v_publish_ico3.png arr_ico3.png");
    EXPECT_EQ(list.SelectedRow(), 0);

    Move(list, 100, 1 * 40 + 20);
    EXPECT_EQ(images(0), "video_ico1.png   arr_ico1.png");
    EXPECT_EQ(images(1), "sub_round2.png v_cut_ico2.png v_watch_ico2.png");
    EXPECT_EQ(list.HoverRow(), 1);

    Move(list, 100, 3 * 40 + 20);
    EXPECT_EQ(images(1), "sub_round1.png  ");
    EXPECT_EQ(images(3), "video_ico2.png v_watch_ico2.png v_share_ico2.png arr_ico2.png");
    Click(list, 100, 3 * 40 + 20);
    EXPECT_EQ(images(3), "video_ico3.png v_watch_ico4.png v_share_ico3.png arr_ico3.png");

    // Below the last row nothing is hovered or selected.
    Move(list, 100, 4 * 40 + 20);
    EXPECT_EQ(images(3), "video_ico1.png   arr_ico1.png");
    EXPECT_EQ(list.HoverRow(), -1);
    EXPECT_EQ(list.SelectedRow(), -1);
}

TEST_F(MulChapterListTest, PublishingGreysAnExpandedCoursesChaptersOnly)
{
    CourseInfo& busy = AddCourse("甲", Numbered(2));
    AddCourse("乙", Numbered(2));
    AddCourse("丙", Numbered(2));
    const std::string record = m_tree.PathOf("args");
    WriteStub(m_tree.PathOf("Trimmer"), record);
    WriteStub(busy.Path + "/Leafer", record);
    CScopedEnv trimmer("TAVRO_TRIMMER", m_tree.PathOf("Trimmer"));
    CMulChapterListCtrl& list = Open();
    Expand(list, 0);
    Expand(list, 4);
    auto states = [&] {
        std::vector<int> all;
        for (int i = 0; i < list.GetCount(); ++i)
            all.push_back(list.RowRecord(i)->m_state);
        return all;
    };
    // Rows: 甲, 1, 2, 乙, 丙, 1, 2.
    busy.Status = 1;
    list.SetPublishState(0, 1);
    EXPECT_THAT(states(), ElementsAre(1, 1, 1, 0, 0, 0, 0));

    Move(list, 100, 1 * 40 + 20);
    EXPECT_EQ(Source(At(list.RowElement(1), {3})), "v_cut_ico3.png");
    EXPECT_EQ(Source(At(list.RowElement(1), {4})), "v_watch_ico3.png");
    Click(list, 225, 1 * 40 + 20);
    Click(list, 255, 1 * 40 + 20);
    Click(list, 225, 0 * 40 + 20);
    PumpFor(300);
    EXPECT_FALSE(Exists(record));

    // A collapsed course's publishing touches no other row.
    list.SetPublishState(3, 1);
    EXPECT_THAT(states(), ElementsAre(1, 1, 1, 1, 0, 0, 0));
}

TEST_F(MulChapterListTest, ContextMenuEntriesAndTheirStateWhilePublishing)
{
    AddCourse("甲", Numbered(1));
    CourseInfo& busy = AddCourse("乙", Numbered(1), 1);
    CMulChapterListCtrl& list = Open();
    Expand(list, 0);
    Expand(list, 2);
    struct Case
    {
        int row;
        UINT rename;
        UINT remove;
        bool enabled;
    };
    for (const Case& c : {Case{0, 1025, 1026, true}, Case{1, 1027, 1028, true}, Case{2, 1025, 1026, false},
                          Case{3, 1027, 1028, false}}) {
        SCOPED_TRACE(c.row);
        std::vector<UINT> ids;
        std::vector<bool> grey;
        WithMenu(
            list, c.row,
            [&](const CMenu& menu) {
                for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
                    const UINT id = menu.GetMenuItemID(i);
                    ids.push_back(id);
                    grey.push_back((menu.GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) != 0);
                }
            },
            -1);
        EXPECT_THAT(ids, ElementsAre(c.rename, c.remove));
        EXPECT_THAT(grey, ElementsAre(!c.enabled, !c.enabled));
    }
    EXPECT_EQ(busy.Status, 1);
}

TEST_F(MulChapterListTest, RenamedCoursesKeepTheirChapterFolders)
{
    CourseInfo& twelve = AddCourse("十二讲", Numbered(12));
    CourseInfo& gap = AddCourse("缺一讲", {"001", "003"});
    CMulChapterListCtrl& list = Open();

    StartRename(list, 0, "  新十二讲 ");
    PressEnter(list);
    EXPECT_FALSE(list.IsRenaming());
    EXPECT_FALSE(list.RenameEdit().IsWindowVisible());
    const std::string folder = CourseFolder("新十二讲");
    EXPECT_EQ(twelve.Name, "新十二讲");
    EXPECT_EQ(twelve.Path, folder);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(twelve.Chapters[static_cast<std::size_t>(i)]->Path, folder + "/" + ChapterNumber(i + 1));
        EXPECT_TRUE(Exists(twelve.Chapters[static_cast<std::size_t>(i)]->Path + "/Flarebox/Data"));
    }
    EXPECT_FALSE(Exists(CourseFolder("十二讲")));
    EXPECT_EQ(RowName(list, 0), "新十二讲");
    EXPECT_THAT(ReadAll(m_tree.PathOf("data/courses.xml")), HasSubstr(CTextCodec::Utf8ToAnsi(folder + "/012")));

    // A click on another row commits too.
    StartRename(list, 1, "新缺一讲");
    Click(list, 100, 0 * 40 + 20);
    EXPECT_FALSE(list.IsRenaming());
    EXPECT_EQ(gap.Path, CourseFolder("新缺一讲"));
    ASSERT_EQ(gap.Chapters.size(), 2u);
    EXPECT_EQ(gap.Chapters[1]->Path, CourseFolder("新缺一讲") + "/003");
    EXPECT_TRUE(Exists(gap.Chapters[1]->Path + "/Flarebox/Data/tavroPresentation.xml"));
    EXPECT_TRUE(m_answerer->m_asked.empty());
}

TEST_F(MulChapterListTest, ChapterRenameKeepsTheFolderAndRefusalsChangeNothing)
{
    CourseInfo& course = AddCourse("课程", Numbered(2));
    CMulChapterListCtrl& list = Open();
    Expand(list, 0);

    StartRename(list, 2, "勾股 & 定理");
    PressEnter(list);
    EXPECT_EQ(course.Chapters[1]->Name, "勾股 & 定理");
    EXPECT_EQ(course.Chapters[1]->Path, course.Path + "/002");
    EXPECT_EQ(RowName(list, 2), "2.勾股 & 定理");
    EXPECT_THAT(ReadAll(course.Path + "/navigate/navigate.xml"), HasSubstr("勾股 &amp; 定理"));
    EXPECT_THAT(ReadAll(course.Path + "/002/Flarebox/Data/tavroPresentation.xml"), HasSubstr("勾股 & 定理"));
    const int saves = Dlg().m_saves;
    EXPECT_GT(saves, 0);

    // A horizontal wheel ends the rename without a change.
    StartRename(list, 1, "不要");
    QWheelEvent wheel(QPointF(10, 10), QPointF(ScreenPoint(list, 100, 60)), QPoint(), QPoint(120, 0), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(list.GetWidget(), &wheel);
    EXPECT_FALSE(list.IsRenaming());
    EXPECT_FALSE(list.RenameEdit().IsWindowVisible());
    PressEnter(list);
    EXPECT_EQ(course.Chapters[0]->Name, "第1讲");

    // Names a folder cannot take, and blank names, change nothing.
    for (const std::string& name : {std::string(".."), std::string("a/b"), std::string("   ")}) {
        SCOPED_TRACE(name);
        StartRename(list, 0, name);
        PressEnter(list);
        EXPECT_FALSE(list.IsRenaming());
        EXPECT_EQ(course.Name, "课程");
        EXPECT_TRUE(Exists(CourseFolder("课程")));
    }
    EXPECT_EQ(Dlg().m_saves, saves);

    // Over 50 GB18030 bytes the name is cut at a whole character.
    StartRename(list, 0, std::string(30, 'a') + "一二三四五六七八九十十一");
    PressEnter(list);
    EXPECT_EQ(course.Name, std::string(30, 'a') + "一二三四五六七八九十");
    EXPECT_EQ(course.Path, CourseFolder(course.Name));
}

TEST_F(MulChapterListTest, DeletesOfCoursesAndChapters)
{
    AddCourse("删 <课程>", Numbered(2));
    CourseInfo& chapters = AddCourse("删一讲", Numbered(3));
    AddCourse("只一讲", Numbered(1));
    const std::string onlyFolder = CourseFolder("只一讲");
    CMulChapterListCtrl& list = Open();

    // The course row: its folder and record go.
    m_answerer->m_answers = {IDCANCEL};
    WithMenu(
        list, 0, [](const CMenu&) {}, 1);
    EXPECT_TRUE(Exists(CourseFolder("删 <课程>")));
    WithMenu(
        list, 0, [](const CMenu&) {}, 1);
    EXPECT_THAT(
        m_answerer->m_asked,
        ElementsAre("提示|确认删除 <Run Foreground='#51ACBE'>删 &lt;课程&gt;</Run> 吗？<LineBreak/>此操作不可恢复",
                    "提示|确认删除 <Run Foreground='#51ACBE'>删 &lt;课程&gt;</Run> 吗？<LineBreak/>此操作不可恢复"));
    EXPECT_FALSE(Exists(CourseFolder("删 <课程>")));
    EXPECT_THAT(Rows(list), ElementsAre("删一讲", "只一讲"));
    ASSERT_EQ(g_MultiCourseList.size(), 2u);

    // A chapter: its folder and record go, the package forgets it.
    Expand(list, 0);
    WithMenu(
        list, 2, [](const CMenu&) {}, 1);
    EXPECT_FALSE(Exists(chapters.Path + "/002"));
    ASSERT_EQ(chapters.Chapters.size(), 2u);
    EXPECT_EQ(chapters.Chapters[1]->Path, chapters.Path + "/003");
    EXPECT_THAT(Rows(list), ElementsAre("删一讲", "1.第1讲", "2.第3讲", "只一讲"));
    EXPECT_THAT(ReadAll(chapters.Path + "/navigate/navigate.xml"), Not(HasSubstr("第2讲")));
    EXPECT_THAT(ReadAll(chapters.Path + "/navigate/navigate.xml"), HasSubstr("第3讲"));

    // The only chapter: the record goes, the course folder stays, the library is saved.
    const int saves = Dlg().m_saves;
    Expand(list, 3);
    WithMenu(
        list, 4, [](const CMenu&) {}, 1);
    EXPECT_FALSE(Exists(onlyFolder + "/001"));
    EXPECT_TRUE(Exists(onlyFolder));
    ASSERT_EQ(g_MultiCourseList.size(), 1u);
    EXPECT_THAT(Rows(list), ElementsAre("删一讲", "1.第1讲", "2.第3讲"));
    EXPECT_GT(Dlg().m_saves, saves);
    EXPECT_THAT(ReadAll(m_tree.PathOf("data/courses.xml")), Not(HasSubstr(CTextCodec::Utf8ToAnsi("只一讲"))));
}

TEST_F(MulChapterListTest, FailedAndRefusedDeletesKeepEverything)
{
    AddCourse("被占用", Numbered(2));
    auto files = std::make_shared<CFailingFiles>();
    files->m_failDelete = true;
    CMulChapterListCtrl& list = Open();
    Dlg().SetCourseFileSystem(files);
    Expand(list, 0);
    WithMenu(
        list, 0, [](const CMenu&) {}, 1);
    WithMenu(
        list, 1, [](const CMenu&) {}, 1);
    const std::string failure = "铭学|部分文件未能删除，可能被占用<LineBreak/>请稍后重试或手动删除";
    EXPECT_THAT(m_answerer->m_asked, ElementsAre(HasSubstr("确认删除"), failure, HasSubstr("确认删除"), failure));
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(g_MultiCourseList[0]->Chapters.size(), 2u);

    // A record whose folder lies outside the layout is never deleted.
    files->m_failDelete = false;
    files->m_calls.clear();
    g_MultiCourseList[0]->Chapters[1]->Path = m_tree.PathOf("elsewhere");
    m_tree.MakeFolder("elsewhere");
    WithMenu(
        list, 2, [](const CMenu&) {}, 1);
    EXPECT_THAT(files->m_calls, IsEmpty());
    EXPECT_TRUE(Exists(m_tree.PathOf("elsewhere")));
    EXPECT_EQ(Dlg().m_saves, 0);
}

TEST_F(MulChapterListTest, WatchAndCutStartTheirProgramsWithOneArgument)
{
    CourseInfo& course = AddCourse("勾股 定理", Numbered(2));
    AddCourse("无播放器", Numbered(1));
    const std::string record = m_tree.PathOf("args");
    WriteStub(m_tree.PathOf("Trimmer"), record);
    WriteStub(course.Path + "/Leafer", record);
    CScopedEnv trimmer("TAVRO_TRIMMER", m_tree.PathOf("Trimmer"));
    CMulChapterListCtrl& list = Open();
    Expand(list, 0);

    struct Case
    {
        int x;
        int row;
        std::string expected;
    };
    const Case cases[] = {
        {225, 0, course.Path + "/index.htm\n"},
        {255, 2, course.Path + "/002/Flarebox/index.html\n"},
        {225, 2, course.Path + "/002/Flarebox/Data/\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        Click(list, c.x, c.row * 40 + 20);
        ASSERT_TRUE(PumpUntil([&] { return Exists(record); }, 5000));
        EXPECT_EQ(ReadFileText(record), c.expected);
        fs::remove(record);
    }
    EXPECT_EQ(Dlg().m_nCutChapterIndex, 1);
    EXPECT_EQ(Dlg().m_strCutCoursePath, course.Path);

    // A course without its viewer only warns.
    Click(list, 225, 3 * 40 + 20);
    PumpFor(200);
    EXPECT_THAT(m_answerer->m_asked, ElementsAre("警告|该课程不能预览! 未找到Leafer"));
    EXPECT_FALSE(Exists(record));
}

TEST_F(MulChapterListTest, TheEditorsReportOnAChapterMarksThePublishedCourseChanged)
{
    AddCourse("别的", Numbered(1), 3);
    CourseInfo& course = AddCourse("已发布", Numbered(2), 3);
    CMulChapterListCtrl& list = Open();
    Expand(list, 0);

    auto report = [&](const std::string& text) {
        COPYDATASTRUCT data;
        data.dwData = 0;
        data.cbData = static_cast<DWORD>(text.size() + 1);
        data.lpData = text.c_str();
        return Dlg().SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    };
    // A chapter the course does not have changes nothing.
    report(course.Path + "/009/Flarebox/Data/");
    EXPECT_EQ(course.Status, 3);
    EXPECT_EQ(Dlg().m_saves, 0);

    EXPECT_EQ(report(course.Path + "/002/Flarebox/Data/"), 0);
    EXPECT_EQ(course.Status, 4);
    const int row = list.GetCourseRowIndex(1);
    ASSERT_EQ(row, 2);
    EXPECT_EQ(list.RowRecord(row)->m_state, 2);
    EXPECT_EQ(Source(At(list.RowElement(row), {1})), "publish_refresh_ico.png");
    EXPECT_EQ(g_MultiCourseList[0]->Status, 3);
    EXPECT_THAT(ReadAll(m_tree.PathOf("data/courses.xml")), HasSubstr("<Status>4</Status>"));
}

} // namespace
