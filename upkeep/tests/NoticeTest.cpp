#include "upkeep/DownloadDlg.h"
#include "upkeep/Layout.h"
#include "upkeep/MainDlg.h"
#include "upkeep/ui/PictureButton.h"

#include "framework/window/MessageBox.h"
#include "framework/window/ProgressCtrl.h"
#include "framework/window/TextView.h"
#include "framework/window/tests/GuiTestSupport.h"

#include <QTimer>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

class CRecordingPresenter : public IMessageBoxPresenter
{
public:
    int Present(HWND, const std::string& text, const std::string& caption, UINT) override
    {
        boxes.push_back(caption + "\t" + text);
        return IDOK;
    }
    std::vector<std::string> boxes;
};

// A child's rectangle in its dialog's client coordinates.
CRect ChildRect(const CUpkeepDialog& dialog, const std::string& name)
{
    CWnd* child = dialog.FindChild(name);
    if (child == nullptr) {
        return CRect();
    }
    CRect rect;
    child->GetWindowRect(&rect);
    dialog.ScreenToClient(&rect);
    return rect;
}

class CNoticeTest : public CGuiTest
{
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        m_presenter = std::make_shared<CRecordingPresenter>();
        m_previous = SetMessageBoxPresenter(m_presenter);
    }
    void TearDown() override
    {
        SetMessageBoxPresenter(m_previous);
        CGuiTest::TearDown();
    }
    static SUpdateInfo Info(bool forced)
    {
        SUpdateInfo info = *ParseUpdateInfo("<upd_info><title>铭学</title><version>2.0.1</version>"
                                            "<time>2024-05-01</time><size>35MB</size>"
                                            "<desc>&lt;b&gt;粗体&lt;/b&gt;||第二项</desc></upd_info>");
        info.forced = forced;
        return info;
    }
    std::shared_ptr<CRecordingPresenter> m_presenter;
    std::shared_ptr<IMessageBoxPresenter> m_previous;
};

TEST_F(CNoticeTest, TheNoticeShowsItsRunsLiterallyInTheLayout)
{
    CMainDlg notice(Info(false), TAVRO_BIN_DIR);
    ASSERT_TRUE(notice.Create(CMainDlg::IDD));
    CRect client;
    notice.GetClientRect(&client);
    EXPECT_EQ(client.Size(), CSize(530, 566));
    EXPECT_EQ(notice.GetWindowText(), "铭学升级");

    auto* content = notice.Child<CTextView>("re_content");
    ASSERT_NE(content, nullptr);
    const std::vector<STextViewLine> lines = content->GetLines();
    std::vector<std::string> texts;
    for (const STextViewLine& line : lines) {
        texts.push_back(line.text);
    }
    const std::vector<std::string> expected = {"铭学2.0.1", "发布日期：2024-05-01  大小：35MB", "更新日志：",
                                               "<b>粗体</b>", "第二项"};
    EXPECT_EQ(texts, expected) << "the change log's markup shows as text and \"||\" breaks the line";
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_GT(lines[0].height, lines[1].height) << "title and version in the larger run";
    EXPECT_EQ(content->GetScrollPos(SB_VERT), 0);

    EXPECT_EQ(ChildRect(notice, "re_content"), CRect(5, 249, 530, 509));
    EXPECT_EQ(ChildRect(notice, "btn_ok"), CRect(0, 509, 265, 566));
    EXPECT_EQ(ChildRect(notice, "btn_cancel"), CRect(266, 509, 530, 566));
    EXPECT_EQ(ChildRect(notice, "btn_close"), CRect(498, 10, 520, 32));
    EXPECT_TRUE(notice.FindChild("btn_cancel")->IsWindowVisible() || !notice.IsWindowVisible());
    EXPECT_TRUE(notice.FindChild("btn_cancel")->GetStyle() & WS_VISIBLE);
    notice.DestroyWindow();
}

TEST_F(CNoticeTest, AForcedUpdateHasOneFullWidthButton)
{
    CMainDlg notice(Info(true), TAVRO_BIN_DIR);
    ASSERT_TRUE(notice.Create(CMainDlg::IDD));
    EXPECT_EQ(ChildRect(notice, "btn_ok"), CRect(0, 509, 530, 566));
    EXPECT_FALSE(notice.FindChild("btn_cancel")->GetStyle() & WS_VISIBLE);
    notice.DestroyWindow();
}

TEST_F(CNoticeTest, IgnoringEndsWithZeroAndCollapsesTheWindow)
{
    for (const char* button : {"btn_cancel", "btn_close"}) {
        SCOPED_TRACE(button);
        CMainDlg notice(Info(false), TAVRO_BIN_DIR);
        // The widths the window goes through once the button is pressed.
        std::vector<int> widths;
        QTimer sample;
        sample.setInterval(2);
        QObject::connect(&sample, &QTimer::timeout, [&] {
            CRect rect;
            notice.GetWindowRect(&rect);
            if (widths.empty() || widths.back() != rect.Width()) {
                widths.push_back(rect.Width());
            }
        });
        QTimer::singleShot(50, [&] {
            CWnd* child = notice.FindChild(button);
            ASSERT_NE(child, nullptr);
            sample.start();
            notice.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(child->GetDlgCtrlID()), BN_CLICKED),
                               reinterpret_cast<LPARAM>(child->GetSafeHwnd()));
        });
        EXPECT_EQ(notice.DoModal(), 0);
        ASSERT_GE(widths.size(), 3u) << "the window collapses in steps";
        EXPECT_EQ(widths.front(), 530);
        EXPECT_TRUE(std::is_sorted(widths.rbegin(), widths.rend())) << "it shrinks towards its centre";
    }
    EXPECT_TRUE(m_presenter->boxes.empty());
}

TEST_F(CNoticeTest, TheDownloadWindowLayoutAndAnAddressThatIsNotHttps)
{
    for (const char* url : {"", "http://127.0.0.1:1/TavroSetup.run", "ftp://host/x"}) {
        SCOPED_TRACE(url);
        m_presenter->boxes.clear();
        CDownloadDlg download(url, "/nowhere/Lectern", TAVRO_BIN_DIR);
        ASSERT_TRUE(download.Create(CDownloadDlg::IDD));
        ASSERT_TRUE(PumpUntil([&] { return !m_presenter->boxes.empty(); }));
        EXPECT_EQ(m_presenter->boxes, std::vector<std::string>{"错误\t无法开始下载，请稍后重试"});
        EXPECT_EQ(download.State(), CDownloadDlg::EState::Idle);
        EXPECT_TRUE(download.FilePath().empty()) << "nothing is downloaded";

        CRect client;
        download.GetClientRect(&client);
        EXPECT_EQ(client.Size(), CSize(529, 377));
        EXPECT_EQ(download.GetWindowText(), "正在更新");
        EXPECT_TRUE(download.GetExStyle() & WS_EX_TOOLWINDOW);
        EXPECT_EQ(ChildRect(download, "btn_close1").TopLeft(), CPoint(529 - 32, 10));
        EXPECT_EQ(ChildRect(download, "btn_run").TopLeft(), CPoint(125, 260));
        EXPECT_FALSE(download.FindChild("btn_run")->GetStyle() & WS_VISIBLE);
        EXPECT_EQ(ChildRect(download, "percent_text"), CRect(0, 280, 529, 310));
        EXPECT_EQ(download.FindChild("percent_text")->GetWindowText(), "升级中：0%");
        EXPECT_EQ(ChildRect(download, "progress_bar"), CRect(0, 367, 529, 377));
        download.DestroyWindow();
    }
}

TEST_F(CNoticeTest, ProgressMessagesMoveTheBarAndTheFailureValueIsIgnored)
{
    CDownloadDlg download("", "/nowhere/Lectern", TAVRO_BIN_DIR);
    ASSERT_TRUE(download.Create(CDownloadDlg::IDD));
    auto* progress = download.Child<CProgressCtrl>("progress_bar");
    ASSERT_NE(progress, nullptr);
    download.SendMessage(CDownloadDlg::WM_DOWNLOAD_PROGRESS, 45, 0);
    EXPECT_EQ(progress->GetPos(), 45);
    EXPECT_EQ(download.FindChild("percent_text")->GetWindowText(), "升级中：45%");
    download.SendMessage(CDownloadDlg::WM_DOWNLOAD_PROGRESS, 102, 0);
    download.SendMessage(CDownloadDlg::WM_DOWNLOAD_PROGRESS, static_cast<WPARAM>(-1), 0);
    EXPECT_EQ(progress->GetPos(), 45);
    EXPECT_EQ(download.FindChild("percent_text")->GetWindowText(), "升级中：45%");
    download.DestroyWindow();
}

} // namespace
