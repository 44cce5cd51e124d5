// The About box and its links, off-screen: the version line, the settings'
// lines, the link colours and the rule that a visited link turns blue again
// once the cursor has left it.
#include "leafer/app/ViewerAboutDlg.h"
#include "leafer/app/StaticLink.h"

#include "framework/window/tests/GuiTestSupport.h"
#include "publishing/EndpointSettings.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempTree.h"

#include <QImage>

#include <sys/stat.h>

#include <cstdlib>
#include <map>

namespace {

constexpr const char* SITE = "https://cloud.example.org";

// Pixels of the link's rectangle in the dialog that have the colour (within
// a small tolerance for the text's edges' blending they are not counted).
int PixelsOf(CWnd& dialog, CWnd& link, COLORREF colour)
{
    dialog.UpdateWindow();
    link.UpdateWindow();
    const QImage image = dialog.RenderWindow().convertToFormat(QImage::Format_RGB32);
    CRect place;
    link.GetWindowRect(&place);
    dialog.ScreenToClient(&place);
    int count = 0;
    for (int y = place.top; y < place.bottom; ++y) {
        for (int x = place.left; x < place.right; ++x) {
            const QRgb pixel = image.pixel(x, y);
            count += std::abs(qRed(pixel) - GetRValue(colour)) < 24 &&
                             std::abs(qGreen(pixel) - GetGValue(colour)) < 24 &&
                             std::abs(qBlue(pixel) - GetBValue(colour)) < 24
                         ? 1
                         : 0;
        }
    }
    return count;
}

class ViewerAboutDlgTest : public CGuiTest
{
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        m_tree.WriteFile("opener.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" + m_tree.PathOf("browser.txt") + "\"\n");
        chmod(m_tree.PathOf("opener.sh").c_str(), 0755);
        setenv("TAVRO_OPENER", m_tree.PathOf("opener.sh").c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("TAVRO_OPENER");
        CGuiTest::TearDown();
    }

    CEndpointSettings Settings(const std::string& json)
    {
        m_tree.WriteFile("endpoints.json", json);
        return CEndpointSettings::LoadFrom(m_tree.Root(), [](const char*) -> const char* { return nullptr; });
    }

    void Click(CWnd& target)
    {
        const QPoint at = ScreenPoint(target, 3, 5);
        MouseMove(target, at);
        MousePress(target, at);
        MouseRelease(target, at);
    }

    CTempTree m_tree;
};

TEST_F(ViewerAboutDlgTest, ShowsTheRunningProgramsVersionAndTheSettingsLines)
{
    CViewerAboutDlg about(STUB_VIEWER_NEW,
                          Settings(R"({"cloudSite": "https://cloud.example.org", "makerName": "示例工作室",
                                       "feedbackContact": "QQ 群 12345"})"));
    ASSERT_TRUE(about.Create(CViewerAboutDlg::IDD));
    EXPECT_EQ(about.GetWindowText(), "关于");
    EXPECT_EQ(about.GetDlgItem(CViewerAboutDlg::IDC_VERSION)->GetWindowText(), "岚桥课件浏览器 99.0.0.0");
    EXPECT_EQ(about.GetDlgItem(CViewerAboutDlg::IDC_FEEDBACK)->GetWindowText(), "意见反馈：QQ 群 12345");
    EXPECT_EQ(about.GetDlgItem(CViewerAboutDlg::IDC_MAKER)->GetWindowText(), "示例工作室");
    EXPECT_EQ(about.GetDlgItem(IDOK)->GetWindowText(), "确定");
    for (UINT id : {CViewerAboutDlg::IDC_SITE_LINK, CViewerAboutDlg::IDC_CLOUD_LINK}) {
        auto* link = dynamic_cast<CStaticLink*>(about.GetDlgItem(id));
        ASSERT_NE(link, nullptr) << id;
        EXPECT_EQ(link->GetTarget(), SITE);
    }
    // A program without a version note reads as 0.0.0.0.
    EXPECT_EQ(CViewerAboutDlg::VersionLine(m_tree.PathOf("opener.sh")), "岚桥课件浏览器 0.0.0.0");
}

TEST_F(ViewerAboutDlgTest, AVisitedLinkIsPurpleUntilTheCursorLeavesIt)
{
    CViewerAboutDlg about(STUB_VIEWER_NEW, Settings(R"({"cloudSite": "https://cloud.example.org"})"));
    ASSERT_TRUE(about.Create(CViewerAboutDlg::IDD));
    about.ShowWindow(SW_SHOW);
    CWnd& link = *about.GetDlgItem(CViewerAboutDlg::IDC_SITE_LINK);
    CWnd& other = *about.GetDlgItem(CViewerAboutDlg::IDC_CLOUD_LINK);
    EXPECT_GT(PixelsOf(about, link, CStaticLink::UNVISITED_COLOUR), 10);
    EXPECT_EQ(PixelsOf(about, link, CStaticLink::VISITED_COLOUR), 0);

    Click(link);
    ASSERT_TRUE(PumpUntil([&] { return ReadFileText(m_tree.PathOf("browser.txt")) == std::string(SITE) + "\n"; }));
    EXPECT_GT(PixelsOf(about, link, CStaticLink::VISITED_COLOUR), 10);
    EXPECT_EQ(PixelsOf(about, link, CStaticLink::UNVISITED_COLOUR), 0);
    EXPECT_GT(PixelsOf(about, other, CStaticLink::UNVISITED_COLOUR), 10) << "the other link was not visited";

    // Several hover checks later, with the cursor still on it, it stays visited.
    PumpFor(static_cast<int>(CStaticLink::HOVER_CHECK_MS) * 4);
    EXPECT_GT(PixelsOf(about, link, CStaticLink::VISITED_COLOUR), 10);

    // The cursor moves onto the dialog's body: the next check turns it blue.
    MouseMove(about, ScreenPoint(about, 20, 150));
    ASSERT_TRUE(PumpUntil([&] { return PixelsOf(about, link, CStaticLink::VISITED_COLOUR) == 0; }));
    EXPECT_GT(PixelsOf(about, link, CStaticLink::UNVISITED_COLOUR), 10);
}

TEST_F(ViewerAboutDlgTest, AFailingOpenerOrAMissingAddressLeavesTheLinkUnvisited)
{
    const struct
    {
        std::string settings;
        std::string opener;
        std::string log;
    } cases[] = {
        {R"({"cloudSite": "https://cloud.example.org"})", "/nonexistent/opener", "could not open"},
        {R"({"cloudSite": ""})", "", "No address is set for the link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.log);
        if (!c.opener.empty())
            setenv("TAVRO_OPENER", c.opener.c_str(), 1);
        CLogCapture log;
        CViewerAboutDlg about(STUB_VIEWER_NEW, Settings(c.settings));
        ASSERT_TRUE(about.Create(CViewerAboutDlg::IDD));
        about.ShowWindow(SW_SHOW);
        CWnd& link = *about.GetDlgItem(CViewerAboutDlg::IDC_CLOUD_LINK);
        Click(link);
        ASSERT_TRUE(PumpUntil([&] { return log.Text().find(c.log) != std::string::npos; })) << log.Text();
        PumpFor(static_cast<int>(CStaticLink::HOVER_CHECK_MS) * 2);
        EXPECT_EQ(PixelsOf(about, link, CStaticLink::VISITED_COLOUR), 0);
        EXPECT_GT(PixelsOf(about, link, CStaticLink::UNVISITED_COLOUR), 10);
        EXPECT_EQ(ReadFileText(m_tree.PathOf("browser.txt")), "");
    }
}

} // namespace
