#include "lectern/app/BaseListCtrl.h"
#include "lectern/app/LecternDlg.h"
#include "lectern/app/ListItemAction.h"
#include "lectern/app/tests/CourseListTestSupport.h"
#include "lectern/core/CourseLibraryFile.h"
#include "lectern/core/LecternGlobals.h"
#include "lectern/core/LecternMessages.h"
#include "lectern/core/PackageWriter.h"
#include "lectern/core/SettingsFile.h"
#include "publishing/LogCollect.h"

#include "framework/system/TextCodec.h"
#include "framework/window/Menu.h"
#include "framework/window/MenuWindow.h"
#include "framework/window/MessageBox.h"
#include "framework/window/tests/GuiTestSupport.h"
#include "markup/Markup.h"
#include "markup/MarkupElement.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempTree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QTimer>

#include <deque>
#include <filesystem>
#include <sys/stat.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace fs = std::filesystem;

namespace {

constexpr const char* EXE = "/opt/tavro";

// The row markup written out piece by piece, independently of the list, so
// that a changed byte shows.
std::string ExpectedRow(const std::string& name, const std::string& stateIcon, const std::string& percent,
                        int lineWidth, const std::string& publishIcon, const std::string& caption)
{
    const std::string exe = EXE;
    return "<StackPanel Background='#eeeee0' Width='300' Height='40' Margin='0,0,0,0' Orientation='Vertical'>"
           "<StackPanel Background='#F5F5F5' Height='40' Width='300' Orientation='Horizontal'>"
           "<Image Width='20' Height='20' HorizontalAlignment='left' Margin='9,0,9,0' Source='file://" +
           exe + "/images/video_ico1.png'/>" +
           "<Image Width='10' Height='10' HorizontalAlignment='left' Margin='-20,10,0,0' Source='file://" + exe +
           "/images/" + stateIcon + "'/>" +
           "<TextBlock FontSize='14' Width='190' Foreground='#454545' TextAlignment='Left' "
           "TextTrimming='CharacterEllipsis' VerticalAlignment='Center'>" +
           name + "</TextBlock>" +
           "<TextBlock FontSize='14' Width='40' Foreground='#b9b9b9' Margin='0,0,0,0'TextAlignment='right'"
           "TextTrimming='CharacterEllipsis' VerticalAlignment='Center'>" +
           percent + "</TextBlock>" +
           "<Image Width='20' Height='20' HorizontalAlignment='left' Margin='5,0,0,0' Source='file://" + exe +
           "/images/arr_ico1.png'/>" + "</StackPanel><StackPanel Background='#96E700' Height='2' Width='" +
           std::to_string(lineWidth) + "' HorizontalAlignment='left' Margin='0,-2,0,0'/>" +
           "<StackPanel Background='#EBEBEB' Height='48' Width='300' Orientation='Horizontal'><StackPanel "
           "Height='48' Width='64' Margin='15,0,0,0'>" +
           "<Image Width='20' Height='20' HorizontalAlignment='left' Margin='23,5,9,0' Source='file://" + exe +
           "/images/v_cut_ico1.png'/>" +
           "<TextBlock FontSize='12' Foreground='#444444' TextAlignment='Center'>剪裁</TextBlock></StackPanel>"
           "<StackPanel Height='48' Width='64'>" +
           "<Image Width='20' Height='20' HorizontalAlignment='left' Margin='23,5,9,0' Source='file://" + exe +
           "/images/v_watch_ico1.png'/>" +
           "<TextBlock FontSize='12' Foreground='#444444' TextAlignment='Center'>观看</TextBlock></StackPanel>"
           "<StackPanel Height='48' Width='64'>" +
           "<Image Width='20' Height='20' HorizontalAlignment='left' Margin='23,5,9,0' Source='file://" + exe +
           "/images/" + publishIcon + "'/>" + "<TextBlock FontSize='12' Foreground='#444444' TextAlignment='Center'>" +
           caption + "</TextBlock></StackPanel><StackPanel Height='48' Width='64'>" +
           "<Image Width='20' Height='20' HorizontalAlignment='left' Margin='23,5,9,0' Source='file://" + exe +
           "/images/v_more_ico1.png'/>" +
           "<TextBlock FontSize='12' Foreground='#444444' TextAlignment='Center'>更多</TextBlock></StackPanel>"
           "</StackPanel></StackPanel>";
}

class CourseListTest : public CCourseListFixture
{
protected:
    void SetUp() override
    {
        CCourseListFixture::SetUp();
        g_Style = 0;
        g_VideoDev = "camera";
        g_AudioDev.clear();
        // The save folder sits itself in a folder named as the course
        // layout's, so that only the save-folder rule keeps it from deletion.
        g_SavePath = m_tree.PathOf("单章节/save/");
    }
    void TearDown() override
    {
        m_dialog.reset();
        g_VideoDev.clear();
        CCourseListFixture::TearDown();
    }

    std::string CourseFolder(const std::string& name) const { return g_SavePath + "单章节/" + name; }

    // A single-chapter course on disk with its package files, appended to the library.
    CourseInfo& AddCourse(const std::string& name, std::vector<std::string> chapters = {"001"}, int status = 0,
                          const std::string& url = "")
    {
        const std::string folder = CourseFolder(name);
        m_tree.MakeFolder(folder.substr(m_tree.Root().size() + 1) + "/navigate");
        auto course = std::make_unique<CourseInfo>();
        course->Name = name;
        course->Path = folder;
        course->Status = status;
        course->PublishURL = url;
        for (const std::string& chapter : chapters) {
            const std::string relative = folder.substr(m_tree.Root().size() + 1) + "/" + chapter;
            m_tree.WriteFile(relative + "/Flarebox/Data/tavroPresentation.xml",
                             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<presentation><properties><title><![CDATA[" +
                                 name + "]]></title></properties><slides/></presentation>\n");
            auto info = std::make_unique<ChapterInfo>();
            info->Name = chapter == chapters.front() ? name : "第" + chapter + "讲";
            info->Path = folder + "/" + chapter;
            course->Chapters.push_back(std::move(info));
        }
        CPackageWriter::SingCreateChapterXML(name, folder);
        g_SingCourseList.push_back(std::move(course));
        return *g_SingCourseList.back();
    }

    CCourseTestDlg& Dlg() { return *m_dialog; }

    // A fresh main window over the current library.
    CBaseListCtrl& Open()
    {
        m_dialog = std::make_unique<CCourseTestDlg>();
        Dlg().m_dataFolder = m_tree.PathOf("data/");
        EXPECT_TRUE(Dlg().Create(CLecternDlg::IDD));
        Dlg().ShowWindow(SW_SHOW);
        // Room on the screen right of the list for its menus.
        Dlg().MoveWindow(-500, 0, CLecternDlg::WIDTH, CLecternDlg::HEIGHT);
        m_answerer->m_asked.clear();
        auto* list = dynamic_cast<CBaseListCtrl*>(Dlg().m_listSingle->Window());
        EXPECT_NE(list, nullptr);
        return *list;
    }

    static void Click(CWnd& wnd, int x, int y)
    {
        const QPoint at = ScreenPoint(wnd, x, y);
        MouseMove(wnd, at);
        MousePress(wnd, at);
        MouseRelease(wnd, at);
    }

    // The y of a row's title with the view at the top.
    static int RowY(const CBaseListCtrl& list, int row)
    {
        const int expanded = list.ExpandedRow();
        return row * 40 + 20 + (expanded >= 0 && expanded < row ? 48 : 0);
    }

    // Expands a row and chooses an entry of its more menu.
    void ChooseMoreEntry(CBaseListCtrl& list, int row, int entry)
    {
        if (list.ExpandedRow() != row)
            Click(list, 100, RowY(list, row));
        QTimer::singleShot(20, [entry] {
            auto* window = dynamic_cast<CMenuWindow*>(CWnd::FromHandle(CMenu::TrackingWindow(0)));
            ASSERT_NE(window, nullptr);
            const CRect item = window->ItemRect(entry);
            const QPoint at = ScreenPoint(*window, item.left + 5, item.top + item.Height() / 2);
            MouseMove(*window, at);
            MousePress(*window, at);
            MouseRelease(*window, at);
        });
        const int top = list.GetTopIndex();
        Click(list, 240, (row - top) * 40 + 60);
        PumpFor(20);
    }

    void Rename(CBaseListCtrl& list, int row, const std::string& name)
    {
        ChooseMoreEntry(list, row, 0);
        ASSERT_TRUE(list.IsRenaming());
        list.RenameEdit().SetWindowText(name);
        list.SendMessage(WM_LIST_RENAME_OK, 0, 0);
    }

    LRESULT SendReport(ULONG_PTR dwData, const std::string& text)
    {
        COPYDATASTRUCT data;
        data.dwData = dwData;
        data.cbData = static_cast<DWORD>(text.size() + 1);
        data.lpData = text.c_str();
        return Dlg().SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    }

    std::unique_ptr<CCourseTestDlg> m_dialog;
};

TEST_F(CourseListTest, RowMarkupFollowsThePublishStatus)
{
    struct Case
    {
        int status;
        bool address;
        const char* stateIcon;
        const char* percent;
        int line;
        const char* publishIcon;
        const char* caption;
    };
    const Case cases[] = {
        {0, false, "", "", 112, "v_publish_ico1.png", "发布"},
        {0, true, "", "", 112, "v_publish_ico1.png", "发布"},
        {1, false, "", "37.5%", 112, "v_publish_ico1.png", "取消发布"},
        {1, true, "", "37.5%", 112, "v_publish_ico1.png", "取消发布"},
        {2, false, "publish_fail_ico.png", "", 112, "v_publish_ico1.png", "发布"},
        {2, true, "publish_fail_ico.png", "", 112, "v_publish_ico1.png", "重新发布"},
        {3, false, "publish_done_ico.png", "", 112, "v_share_ico1.png", "分享"},
        {3, true, "publish_done_ico.png", "", 112, "v_share_ico1.png", "分享"},
        {4, false, "publish_refresh_ico.png", "", 112, "v_publish_ico1.png", "发布"},
        {4, true, "publish_refresh_ico.png", "", 112, "v_publish_ico1.png", "重新发布"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + (c.address ? " with an address" : ""));
        CourseInfo course;
        course.Name = "勾股定理 一";
        course.Status = c.status;
        course.UploadPercent = 37.5f;
        course.PublishURL = c.address ? "http://share.example/x" : "";
        EXPECT_EQ(CBaseListCtrl::GenerateListItemString(course, EXE),
                  ExpectedRow(course.Name, c.stateIcon, c.percent, c.line, c.publishIcon, c.caption));
    }

    // A name with markup characters stays text.
    CourseInfo course;
    course.Name = "A&B <c> 'd'";
    const std::string text = CBaseListCtrl::GenerateListItemString(course, EXE);
    EXPECT_THAT(text, HasSubstr(">A&amp;B &lt;c&gt; &apos;d&apos;</TextBlock>"));
    CMarkupContext context;
    CMarkupElement* root = markup::Parse(context, text);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Text(At(root, {0, 2})), "A&B <c> 'd'");
    markup::Release(root);
}

TEST_F(CourseListTest, ClicksExpandOneRowAtATime)
{
    AddCourse("一");
    AddCourse("二");
    AddCourse("三");
    CBaseListCtrl& list = Open();
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetItemHeight(0), 40);

    Click(list, 100, RowY(list, 1));
    EXPECT_EQ(list.ExpandedRow(), 1);
    EXPECT_EQ(list.GetItemHeight(1), 88);
    EXPECT_EQ(Source(At(list.RowElement(1), {0, 4})), "arr_ico3.png");

    Click(list, 100, RowY(list, 0));
    EXPECT_EQ(list.ExpandedRow(), 0);
    EXPECT_EQ(list.GetItemHeight(0), 88);
    EXPECT_EQ(list.GetItemHeight(1), 40) << "the old row collapses";
    EXPECT_EQ(Source(At(list.RowElement(1), {0, 4})), "arr_ico1.png");

    // The arrow of the expanded row collapses it.
    Click(list, 285, 20);
    EXPECT_EQ(list.ExpandedRow(), -1);
    EXPECT_EQ(list.GetItemHeight(0), 40);

    // Below the last row, with the last row expanded: nothing changes.
    Click(list, 100, RowY(list, 2));
    ASSERT_EQ(list.ExpandedRow(), 2);
    Click(list, 40, 2 * 40 + 88 + 30);
    EXPECT_EQ(list.ExpandedRow(), 2);
    EXPECT_EQ(list.GetCurSel(), 2);
    EXPECT_THAT(TakeUsageEvents(), IsEmpty()) << "no strip action ran";
    EXPECT_TRUE(m_answerer->m_asked.empty());

    // Hover: another row takes the hover style, the expanded row never does.
    MouseMove(list, ScreenPoint(list, 100, RowY(list, 0)));
    EXPECT_EQ(list.HoverRow(), 0);
    EXPECT_EQ(Source(At(list.RowElement(0), {0, 0})), "video_ico2.png");
    MouseMove(list, ScreenPoint(list, 100, RowY(list, 2)));
    EXPECT_EQ(list.HoverRow(), -1);
    EXPECT_EQ(Source(At(list.RowElement(0), {0, 0})), "video_ico1.png");
}

TEST_F(CourseListTest, ActionIconsFollowThePointerAndStatusOneGreysTheStrip)
{
    AddCourse("可用");
    AddCourse("发布中", {"001"}, 1);
    CBaseListCtrl& list = Open();
    struct Case
    {
        int row;
        int x;
        std::vector<std::string> icons; // cut, watch, publish, more
    };
    const std::vector<std::string> greyed = {"v_cut_ico3.png", "v_watch_ico3.png", "v_publish_ico1.png",
                                             "v_more_ico3.png"};
    const Case cases[] = {
        {0, 40, {"v_cut_ico2.png", "v_watch_ico1.png", "v_publish_ico1.png", "v_more_ico1.png"}},
        {0, 100, {"v_cut_ico1.png", "v_watch_ico2.png", "v_publish_ico1.png", "v_more_ico1.png"}},
        {0, 170, {"v_cut_ico1.png", "v_watch_ico1.png", "v_publish_ico2.png", "v_more_ico1.png"}},
        {0, 240, {"v_cut_ico1.png", "v_watch_ico1.png", "v_publish_ico1.png", "v_more_ico2.png"}},
        {0, 290, {"v_cut_ico1.png", "v_watch_ico1.png", "v_publish_ico1.png", "v_more_ico1.png"}},
        {1, 40, greyed},
        {1, 240, greyed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " at " + std::to_string(c.x));
        if (list.ExpandedRow() != c.row)
            Click(list, 100, RowY(list, c.row));
        MouseMove(list, ScreenPoint(list, c.x, c.row * 40 + 60));
        std::vector<std::string> icons;
        for (int panel = 0; panel < 4; ++panel)
            icons.push_back(Source(At(list.RowElement(c.row), {2, panel, 0})));
        EXPECT_EQ(icons, c.icons);
    }

    // Cut, watch and more do nothing while the course is publishing.
    for (int x : {40, 100, 240})
        Click(list, x, 1 * 40 + 60);
    PumpFor(50);
    EXPECT_THAT(TakeUsageEvents(), IsEmpty());
    EXPECT_TRUE(m_answerer->m_asked.empty());
    EXPECT_EQ(CMenu::TrackingWindow(0), nullptr);
}

TEST_F(CourseListTest, CutAndWatchStartTheirProgramsWithTheChapter)
{
    const std::string name = "勾股 定理";
    AddCourse(name);
    AddCourse("无播放器");
    const std::string record = m_tree.PathOf("args");
    const std::string stub = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record + ".tmp'\nmv '" +
                             record + ".tmp' '" + record + "'\n";
    m_tree.WriteFile("Trimmer", stub);
    ::chmod(m_tree.PathOf("Trimmer").c_str(), 0755);
    const std::string viewer = CourseFolder(name) + "/Leafer";
    m_tree.WriteFile(viewer.substr(m_tree.Root().size() + 1), stub);
    ::chmod(viewer.c_str(), 0755);
    CScopedEnv trimmer("TAVRO_TRIMMER", m_tree.PathOf("Trimmer"));
    CBaseListCtrl& list = Open();

    Click(list, 100, RowY(list, 0));
    Click(list, 40, 60);
    ASSERT_TRUE(PumpUntil([&] { return Exists(record); }, 5000));
    EXPECT_EQ(ReadFileText(record), CourseFolder(name) + "/001/Flarebox/Data/\n");
    EXPECT_EQ(Dlg().m_strCutCoursePath, CourseFolder(name));
    fs::remove(record);

    Click(list, 100, 60);
    ASSERT_TRUE(PumpUntil([&] { return Exists(record); }, 5000));
    EXPECT_EQ(ReadFileText(record), CourseFolder(name) + "/001/Flarebox/index.html\n");

    // A course without its viewer only warns.
    Click(list, 100, RowY(list, 1));
    ASSERT_EQ(list.ExpandedRow(), 1);
    Click(list, 100, 40 + 60);
    EXPECT_THAT(m_answerer->m_asked, ElementsAre("警告|该课程不能预览! 未找到Leafer"));
    EXPECT_THAT(TakeUsageEvents(), ElementsAre("videoCut|" + name, "videoCut|" + name, "videoCut|无播放器"));
}

TEST_F(CourseListTest, TheMoreMenuOpensUnderTheRowAtTheListsEdge)
{
    for (int i = 0; i < 20; ++i)
        AddCourse("课程" + std::to_string(i));
    CBaseListCtrl& list = Open();
    CRect window;
    list.GetWindowRect(&window);

    struct Case
    {
        int top;
        int row;
    };
    for (const Case& c : {Case{0, 0}, Case{5, 7}}) {
        SCOPED_TRACE("top " + std::to_string(c.top) + ", row " + std::to_string(c.row));
        list.SetTopIndex(c.top);
        Click(list, 100, (c.row - c.top) * 40 + 20);
        ASSERT_EQ(list.ExpandedRow(), c.row);
        CRect menu;
        std::vector<UINT> ids;
        QTimer::singleShot(20, [&] {
            auto* shown = dynamic_cast<CMenuWindow*>(CWnd::FromHandle(CMenu::TrackingWindow(0)));
            ASSERT_NE(shown, nullptr);
            shown->GetWindowRect(&menu);
            for (int i = 0; i < shown->Menu().GetMenuItemCount(); ++i)
                ids.push_back(shown->Menu().GetMenuItemID(i));
            CMenu::EndTracking();
        });
        Click(list, 240, (c.row - c.top) * 40 + 60);
        EXPECT_EQ(menu.left, window.left + 217);
        EXPECT_EQ(menu.top, window.top + (c.row - c.top) * 40 + 88);
        EXPECT_THAT(ids, ElementsAre(4864u, 4865u));
    }
    EXPECT_THAT(TakeUsageEvents(), ElementsAre("more|课程0", "more|课程7"));
}

TEST_F(CourseListTest, RenameMovesTheFolderChaptersPackageAndLibrary)
{
    AddCourse("旧名", {"001", "010"});
    AddCourse("别的");
    CBaseListCtrl& list = Open();
    Rename(list, 0, "新 名  ");

    const std::string folder = CourseFolder("新 名");
    EXPECT_FALSE(Exists(CourseFolder("旧名")));
    EXPECT_TRUE(Exists(folder + "/010/Flarebox/Data/tavroPresentation.xml"));
    const CourseInfo& course = *g_SingCourseList[0];
    EXPECT_EQ(course.Name, "新 名");
    EXPECT_EQ(course.Path, folder);
    ASSERT_EQ(course.Chapters.size(), 2u);
    EXPECT_EQ(course.Chapters[0]->Path, folder + "/001");
    EXPECT_EQ(course.Chapters[1]->Path, folder + "/010");
    EXPECT_EQ(Text(At(list.RowElement(0), {0, 2})), "新 名");
    EXPECT_FALSE(list.IsRenaming());
    EXPECT_FALSE(list.RenameEdit().IsWindowVisible());

    const std::string gbk = CTextCodec::Utf8ToAnsi("新 名");
    EXPECT_THAT(ReadAll(folder + "/index.htm"), HasSubstr(gbk));
    EXPECT_THAT(ReadAll(folder + "/navigate/navigate.xml"), HasSubstr("新 名"));
    EXPECT_THAT(ReadAll(folder + "/imsmanifest.xml"), HasSubstr("新 名"));
    const std::string library = ReadAll(m_tree.PathOf("data/courses.xml"));
    EXPECT_THAT(library, HasSubstr(CTextCodec::Utf8ToAnsi(folder + "/010")));
    EXPECT_THAT(library, Not(HasSubstr(CTextCodec::Utf8ToAnsi("旧名"))));
    EXPECT_TRUE(m_answerer->m_asked.empty());
    EXPECT_THAT(TakeUsageEvents(), ElementsAre("more|旧名", "rename|新 名"));
}

TEST_F(CourseListTest, RefusedRenamesChangeNothingOnDisk)
{
    struct Case
    {
        const char* what;
        std::string name;
        bool removeFolder;
        std::string box;
    };
    const Case cases[] = {
        {"folder missing", "新", true, "出错|课程路径不存在，请手动修改文件名"},
        {"name taken", "别的", false, "出错|课程名已存在，请修为其他名称"},
        {"dot dot", "..", false, "出错|课程重命名失败，请重新修改"},
        {"slash", "a/b", false, "出错|课程重命名失败，请重新修改"},
        {"blanks only", "   ", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AddCourse("课程");
        AddCourse("别的");
        CBaseListCtrl& list = Open();
        if (c.removeFolder)
            fs::remove_all(CourseFolder("课程"));
        const std::size_t entries = std::distance(fs::directory_iterator(g_SavePath + "单章节"), {});
        Rename(list, 0, c.name);
        if (c.box.empty())
            EXPECT_TRUE(m_answerer->m_asked.empty());
        else
            EXPECT_THAT(m_answerer->m_asked, ElementsAre(c.box));
        EXPECT_EQ(g_SingCourseList[0]->Name, "课程");
        EXPECT_EQ(g_SingCourseList[0]->Path, CourseFolder("课程"));
        EXPECT_EQ(Exists(CourseFolder("课程")), !c.removeFolder);
        EXPECT_EQ(std::distance(fs::directory_iterator(g_SavePath + "单章节"), {}), entries);
        EXPECT_FALSE(Exists(g_SavePath + "a"));
        EXPECT_EQ(Dlg().m_saves, 0);
        EXPECT_FALSE(list.IsRenaming());
        EXPECT_EQ(Text(At(list.RowElement(0), {0, 2})), "课程");
        EXPECT_EQ(Source(At(list.RowElement(0), {0, 4})), "arr_ico3.png") << "the arrow is back";
        m_dialog.reset();
        FreeCourseLists();
        fs::remove_all(g_SavePath);
        TakeUsageEvents();
    }
}

TEST_F(CourseListTest, AClickOnAnotherRowDropsTheRename)
{
    AddCourse("一");
    AddCourse("二");
    CBaseListCtrl& list = Open();
    ChooseMoreEntry(list, 0, 0);
    ASSERT_TRUE(list.IsRenaming());
    EXPECT_TRUE(list.RenameOkButton().IsWindowVisible());
    EXPECT_EQ(list.RenameEdit().GetWindowText(), "一");
    list.RenameEdit().SetWindowText("三");
    Click(list, 100, RowY(list, 1));
    EXPECT_FALSE(list.IsRenaming());
    EXPECT_FALSE(list.RenameEdit().IsWindowVisible());
    EXPECT_FALSE(list.RenameOkButton().IsWindowVisible());
    EXPECT_EQ(list.ExpandedRow(), 1);
    EXPECT_EQ(g_SingCourseList[0]->Name, "一");
    EXPECT_TRUE(Exists(CourseFolder("一")));

    // The OK button itself commits.
    ChooseMoreEntry(list, 1, 0);
    ASSERT_TRUE(list.IsRenaming());
    list.RenameEdit().SetWindowText("三");
    Click(list.RenameOkButton(), 10, 10);
    ASSERT_TRUE(PumpUntil([] { return g_SingCourseList[1]->Name == "三"; }));
    EXPECT_TRUE(Exists(CourseFolder("三")));
}

TEST_F(CourseListTest, DeleteAsksWithTheEscapedNameAndRemovesFolderAndRecord)
{
    AddCourse("保留");
    AddCourse("A&B <c>");
    CBaseListCtrl& list = Open();
    m_answerer->m_answers = {IDCANCEL};
    ChooseMoreEntry(list, 1, 1);
    EXPECT_THAT(m_answerer->m_asked,
                ElementsAre("提示|确认删除课程<LineBreak/><Run Foreground='#51ACBE'>A&amp;B &lt;c&gt;</Run>？"
                            "<LineBreak/>此操作不可恢复"));
    EXPECT_TRUE(Exists(CourseFolder("A&B <c>")));
    EXPECT_EQ(g_SingCourseList.size(), 2u);

    ChooseMoreEntry(list, 1, 1);
    EXPECT_FALSE(Exists(CourseFolder("A&B <c>")));
    ASSERT_EQ(g_SingCourseList.size(), 1u);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(Text(At(list.RowElement(0), {0, 2})), "保留");
    EXPECT_EQ(Dlg().m_saves, 1);
    const std::string library = ReadAll(m_tree.PathOf("data/courses.xml"));
    EXPECT_THAT(library, HasSubstr(CTextCodec::Utf8ToAnsi("保留")));
    EXPECT_THAT(library, Not(HasSubstr("A&amp;B")));
    EXPECT_THAT(TakeUsageEvents(), ElementsAre("more|A&B <c>", "more|A&B <c>", "delete|A&B <c>"));
}

TEST_F(CourseListTest, DeleteRefusesFoldersOutsideTheLayoutAndKeepsFailedCourses)
{
    m_tree.WriteFile("victim/keep.txt", "x");
    m_tree.WriteFile("单章节/save/多章节/other/keep.txt", "x");
    m_tree.WriteFile("home/keep.txt", "x");
    fs::create_directories(g_SavePath + "单章节");
    fs::create_directory_symlink(m_tree.PathOf("victim"), g_SavePath + "单章节/link");
    struct Case
    {
        const char* what;
        std::string path;
        std::string survivor;
    };
    const Case cases[] = {
        {"the home folder", m_tree.PathOf("home"), m_tree.PathOf("home/keep.txt")},
        {"the save folder", g_SavePath, g_SavePath + "多章节/other/keep.txt"},
        {"a link to a folder", g_SavePath + "单章节/link", m_tree.PathOf("victim/keep.txt")},
        {"parent not the layout's", g_SavePath + "多章节/other", g_SavePath + "多章节/other/keep.txt"},
    };
    for (const Case& c : cases) {
        auto course = std::make_unique<CourseInfo>();
        course->Name = c.what;
        course->Path = c.path;
        g_SingCourseList.push_back(std::move(course));
    }
    AddCourse("被占用");
    CBaseListCtrl& list = Open();
    auto files = std::make_shared<CFailingFiles>();
    Dlg().SetCourseFileSystem(files);
    const std::string failure = "铭学|部分文件未能删除，可能被占用<LineBreak/>请稍后重试或手动删除";
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].what);
        m_answerer->m_asked.clear();
        Dlg().DeleteCourse(i);
        EXPECT_THAT(m_answerer->m_asked, ElementsAre(failure));
        EXPECT_TRUE(Exists(cases[i].survivor));
    }
    EXPECT_THAT(files->m_calls, IsEmpty()) << "nothing outside the layout reaches the delete";

    files->m_failDelete = true;
    m_answerer->m_asked.clear();
    Dlg().DeleteCourse(4);
    EXPECT_THAT(m_answerer->m_asked, ElementsAre(failure));
    EXPECT_THAT(files->m_calls, ElementsAre("delete " + CourseFolder("被占用")));
    EXPECT_EQ(g_SingCourseList.size(), 5u);
    EXPECT_EQ(list.GetCount(), 5);
    EXPECT_EQ(Dlg().m_saves, 0);
}

TEST_F(CourseListTest, TheEditorsReportMarksTheCourseChanged)
{
    struct Case
    {
        int before;
        int after;
        std::string stateIcon;
        std::string caption;
        int saves;
    };
    const Case cases[] = {
        {0, 4, "publish_refresh_ico.png", "发布", 1},     {1, 1, "", "取消发布", 0},
        {2, 4, "publish_refresh_ico.png", "重新发布", 1}, {3, 4, "publish_refresh_ico.png", "重新发布", 1},
        {4, 4, "publish_refresh_ico.png", "重新发布", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        AddCourse("另一门", {"001"}, 3, "http://share.example/2");
        CourseInfo& course = AddCourse("课程 甲", {"001"}, c.before, "http://share.example/1");
        CBaseListCtrl& list = Open();
        EXPECT_EQ(SendReport(0, course.Path + "/001/Flarebox/Data/"), 0);
        EXPECT_EQ(course.Status, c.after);
        EXPECT_EQ(Source(At(list.RowElement(1), {0, 1})), c.stateIcon);
        EXPECT_EQ(Text(At(list.RowElement(1), {2, 2, 1})), c.caption);
        EXPECT_EQ(Dlg().m_saves, c.saves);
        EXPECT_EQ(g_SingCourseList[0]->Status, 3) << "the other course stays";
        if (c.saves > 0)
            EXPECT_THAT(ReadAll(m_tree.PathOf("data/courses.xml")), HasSubstr("<Status>4</Status>"));
        m_dialog.reset();
        FreeCourseLists();
        fs::remove_all(g_SavePath);
    }

    // Reports that are none, or that name no course, change nothing.
    CourseInfo& course = AddCourse("课程", {"001"}, 3);
    Open();
    for (const auto& [dwData, text] :
         std::vector<std::pair<ULONG_PTR, std::string>>{{1, course.Path + "/001/Flarebox/Data/"},
                                                        {0, course.Path + "/001/Flarebox/"},
                                                        {0, g_SavePath + "单章节/别的/001/Flarebox/Data/"},
                                                        {0, "/Flarebox/Data/"}}) {
        SCOPED_TRACE(text);
        SendReport(dwData, text);
        EXPECT_EQ(course.Status, 3);
    }
    EXPECT_EQ(Dlg().m_saves, 0);
}

TEST_F(CourseListTest, MainDialogActionsAddBrowseAndRename)
{
    AddCourse("老");
    CBaseListCtrl& list = Open();

    auto added = std::make_unique<CourseInfo>();
    added->Name = "新录制";
    added->Path = CourseFolder("新录制");
    Dlg().AddCourse(std::move(added));
    ASSERT_EQ(g_SingCourseList.size(), 2u);
    EXPECT_EQ(g_SingCourseList[0]->Name, "新录制");
    EXPECT_EQ(Text(At(list.RowElement(0), {0, 2})), "新录制");
    EXPECT_EQ(Text(At(list.RowElement(1), {0, 2})), "老");

    Dlg().BrowseCourse(2);
    Dlg().BrowseCourse(-1);
    Dlg().BrowseCourse(1);
    EXPECT_THAT(m_answerer->m_asked, ElementsAre("警告|下标错误! 未找到该课程", "警告|下标错误! 未找到该课程",
                                                 "警告|该课程不能预览! 未找到Leafer"));

    m_answerer->m_asked.clear();
    auto files = std::make_shared<CFailingFiles>();
    files->m_failRename = true;
    Dlg().SetCourseFileSystem(files);
    m_tree.MakeFolder("单章节/save/单章节/占用");
    EXPECT_FALSE(Dlg().ModifyCourseDirectory(CourseFolder("无此"), CourseFolder("甲")));
    EXPECT_FALSE(Dlg().ModifyCourseDirectory(CourseFolder("老"), CourseFolder("占用")));
    EXPECT_FALSE(Dlg().ModifyCourseDirectory(CourseFolder("老"), CourseFolder("乙")));
    EXPECT_THAT(m_answerer->m_asked,
                ElementsAre("出错|课程路径不存在，请手动修改文件名", "出错|课程名已存在，请修为其他名称",
                            "出错|课程重命名失败，请重新修改"));
    EXPECT_TRUE(Exists(CourseFolder("老")));
    EXPECT_FALSE(Exists(CourseFolder("乙")));
    files->m_failRename = false;
    EXPECT_TRUE(Dlg().ModifyCourseDirectory(" " + CourseFolder("老") + " ", CourseFolder("乙") + " "));
    EXPECT_TRUE(Exists(CourseFolder("乙")));
}

} // namespace

namespace {

// Restyling a row changes its pictures; the list draws the new ones.
TEST_F(CourseListTest, RestyledRowsDrawTheirNewPictures)
{
    const std::string previousExe = g_ExeDir;
    g_ExeDir = m_tree.PathOf("program");
    m_tree.MakeFolder("program/images");
    const std::pair<const char*, QRgb> pictures[] = {
        {"video_ico2.png", qRgb(255, 0, 0)}, {"video_ico3.png", qRgb(0, 0, 255)}, {"v_cut_ico2.png", qRgb(0, 255, 0)}};
    for (const auto& [name, colour] : pictures) {
        QImage picture(20, 20, QImage::Format_ARGB32);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(QString::fromStdString(g_ExeDir + "/images/" + name)));
    }
    AddCourse("一");
    AddCourse("二");
    CBaseListCtrl& list = Open();
    auto pixel = [&](int x, int y) {
        list.UpdateWindow();
        return list.RenderWindow().pixel(x, y);
    };
    // The video icon lies at (9, 10)-(29, 30) of the row, the cut icon at (38, 45) of an expanded row.
    MouseMove(list, ScreenPoint(list, 100, 20));
    EXPECT_EQ(pixel(12, 14), qRgb(255, 0, 0)) << "the hover style's video icon";
    Click(list, 100, 20);
    EXPECT_EQ(pixel(12, 14), qRgb(0, 0, 255)) << "the expanded style's video icon";
    MouseMove(list, ScreenPoint(list, 45, 60));
    EXPECT_EQ(pixel(42, 50), qRgb(0, 255, 0)) << "the cut icon under the pointer";
    g_ExeDir = previousExe;
}

} // namespace
