// The share dialog on the offscreen platform, with a recording stand-in for
// the desktop's opener.
#include "lectern/app/ViewShareDlg.h"

#include "lectern/core/LecternGlobals.h"
#include "lectern/core/QrBitmap.h"
#include "skin/TitleTip.h"

#include "framework/window/GuiApplication.h"
#include "framework/window/tests/GuiTestSupport.h"
#include "lectern/app/tests/ScriptedDialog.h"

#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempTree.h"
#include "tests/support/TestProcess.h"

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr char ADDRESS[] = "https://cloud.example.org/cloud/course_1";

using CScriptedShareDlg = CScriptedDialogOf<CViewShareDlg>;

void PressKey(CWnd& wnd, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(wnd.GetWidget(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(wnd.GetWidget(), &release);
}

void ClickAt(CWnd& target, int x, int y)
{
    const QPoint at = ScreenPoint(target, x, y);
    MouseMove(target, at);
    MousePress(target, at);
    MouseRelease(target, at);
}

void Click(CWnd& target)
{
    CRect client;
    target.GetClientRect(&client);
    ClickAt(target, client.Width() / 2, client.Height() / 2);
}

CRect ClientRectIn(CWnd& child, CWnd& dialog)
{
    CRect rect;
    child.GetWindowRect(&rect);
    dialog.ScreenToClient(&rect);
    return rect;
}

timespec ModifiedTime(const std::string& path)
{
    struct stat info
    {
    };
    ::stat(path.c_str(), &info);
    return info.st_mtim;
}

class ViewShareDlgTest : public CGuiTest
{
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        m_tree.WriteFile("opener.sh",
                         "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" >> \"" + m_tree.PathOf("opened.txt") + "\"\n");
        ::chmod(m_tree.PathOf("opener.sh").c_str(), 0755);
        m_tree.MakeFolder("course/navigate");
        m_course.Name = "物理";
        m_course.Path = m_tree.PathOf("course");
        m_course.PublishURL = ADDRESS;
    }

    std::string Opened() const { return ReadFileText(m_tree.PathOf("opened.txt")); }
    long OpenedLines() const
    {
        const std::string text = Opened();
        return static_cast<long>(std::count(text.begin(), text.end(), '\n'));
    }
    // Runs the dialog on m_course; true when the script left it open.
    bool Run(const CScriptedShareDlg::Script& script)
    {
        CScriptedShareDlg dialog(script);
        dialog.m_pCourse = &m_course;
        dialog.DoModal();
        return dialog.m_stillOpen;
    }

    CTempTree m_tree;
    CScopedEnv m_opener{"TAVRO_OPENER", m_tree.PathOf("opener.sh")};
    CScopedEnv m_qq{"TAVRO_QQ_SHARE_HOST", "https://qq.example.org"};
    CScopedEnv m_weibo{"TAVRO_WEIBO_SHARE_HOST", "https://weibo.example.org"};
    CourseInfo m_course;
};

TEST_F(ViewShareDlgTest, TheDialogAndItsButtonsStandWhereTheyShould)
{
    CRect window;
    std::string caption;
    std::vector<CRect> buttons;
    Run([&](CScriptedShareDlg& d) {
        d.GetWindowRect(&window);
        caption = d.GetWindowText();
        for (CWnd* button : std::vector<CWnd*>{d.GetWeiboButton(), d.GetQQButton(), d.GetWeChatButton(),
                                               d.GetOKButton(), &d.GetCloseButton()})
            buttons.push_back(ClientRectIn(*button, d));
        ASSERT_NE(d.GetContent(), nullptr);
        EXPECT_NE(d.GetContent()->GetMarkupElement(), nullptr) << "the face's markup parses";
    });
    EXPECT_EQ(caption, "分享课程");
    EXPECT_EQ(window.Size(), CSize(480, 318));
    EXPECT_EQ(window.TopLeft(),
              CViewShareDlg::Placement(CSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)),
                                       GetSystemMetrics(SM_CYCAPTION)));
    // y = (sh - 318 - 22) / 2, 0 when not positive, 7 higher when above 7.
    EXPECT_EQ(CViewShareDlg::Placement(CSize(1920, 1080), 22), CPoint(720, 363));
    EXPECT_EQ(CViewShareDlg::Placement(CSize(480, 350), 22), CPoint(0, 5));
    EXPECT_EQ(CViewShareDlg::Placement(CSize(480, 300), 22), CPoint(0, 0));
    EXPECT_EQ(buttons,
              (std::vector<CRect>{CRect(147, 181, 183, 210), CRect(221, 181, 251, 211), CRect(293, 181, 328, 211),
                                  CRect(375, 273, 465, 303), CRect(445, 10, 473, 30)}));
}

// The address opens from inside its rectangle only, with the hand cursor
// there; Enter and Esc do nothing; 确认 and the close cross close the dialog.
TEST_F(ViewShareDlgTest, TheLinkOpensTheAddressAndOnlyTheButtonsClose)
{
    Qt::CursorShape inside = Qt::ArrowCursor;
    Qt::CursorShape outside = Qt::PointingHandCursor;
    const bool stillOpen = Run([&](CScriptedShareDlg& d) {
        MouseMove(d, ScreenPoint(d, 300, 147));
        inside = d.GetWidget()->cursor().shape();
        MouseMove(d, ScreenPoint(d, 100, 147));
        outside = d.GetWidget()->cursor().shape();
        ClickAt(d, 100, 147);
        ClickAt(d, 300, 170);
        ClickAt(d, 300, 147);
        PumpUntil([&] { return !Opened().empty(); }, 5000);
        PressKey(d, Qt::Key_Return);
        PressKey(d, Qt::Key_Escape);
        PumpFor(50);
    });
    EXPECT_TRUE(stillOpen) << "Enter or Esc closed the dialog";
    EXPECT_EQ(inside, Qt::PointingHandCursor);
    EXPECT_EQ(outside, Qt::ArrowCursor);
    EXPECT_EQ(Opened(), std::string("1\n") + ADDRESS + "\n");

    for (bool cross : {false, true}) {
        SCOPED_TRACE(cross);
        EXPECT_FALSE(Run([&](CScriptedShareDlg& d) {
            Click(cross ? static_cast<CWnd&>(d.GetCloseButton()) : static_cast<CWnd&>(*d.GetOKButton()));
            PumpUntil([&] { return !d.IsWindowVisible(); }, 2000);
        }));
    }
}

TEST_F(ViewShareDlgTest, OnlyWebAddressesOpen)
{
    for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", ""}) {
        SCOPED_TRACE(address);
        m_course.PublishURL = address;
        Run([&](CScriptedShareDlg& d) {
            ClickAt(d, 300, 147);
            PumpFor(300);
        });
    }
    EXPECT_EQ(Opened(), "");
}

// The QR code is written when it is missing and then decodes to the address;
// an existing one is left as it is.
TEST_F(ViewShareDlgTest, TheQrCodeIsWrittenOnlyWhenMissing)
{
    const std::string qr = CViewShareDlg::QrCodePath(m_course);
    EXPECT_EQ(qr, m_tree.PathOf("course/navigate/qrcode.bmp"));
    CSize bubble;
    CLogCapture log;
    bool bubbleShown = false;
    Run([&](CScriptedShareDlg& d) {
        CTitleTip* tip = d.GetWeChatButton()->GetTitleTip();
        bubble = tip->ContentSize();
        MouseMove(*d.GetWeChatButton(), ScreenPoint(*d.GetWeChatButton(), 15, 15));
        bubbleShown = PumpUntil([&] { return tip->IsWindowVisible() != FALSE; }, 2000);
    });
    EXPECT_TRUE(bubbleShown) << "no bubble over the WeChat button";
    ASSERT_TRUE(std::filesystem::exists(qr));
    EXPECT_NE(log.Text().find("Generate QR Code: 0"), std::string::npos);
    // The bubble holds the picture inside its margins (8 + 8 across, 15 + 8
    // down), at whole pixels per module and never larger than written.
    const QImage picture(QString::fromStdString(qr));
    ASSERT_FALSE(picture.isNull()) << "Qt reads the bitmap";
    const int modules = picture.width() / QR_PIXELS_PER_MODULE;
    EXPECT_EQ(bubble.cx - 16, bubble.cy - 23);
    EXPECT_EQ((bubble.cx - 16) % modules, 0);
    EXPECT_LE(bubble.cx - 16, picture.width());
    std::string decoded;
    // zbarimg's complaints about the missing system bus go to its standard error.
    ASSERT_EQ(RunProgram({"sh", "-c", "zbarimg -q --raw \"$1\" 2>/dev/null", "sh", qr}, &decoded), 0) << decoded;
    EXPECT_EQ(decoded, std::string(ADDRESS) + "\n");

    m_tree.WriteFile("course/navigate/qrcode.bmp", "an older picture");
    const timespec before = ModifiedTime(qr);
    m_course.PublishURL = "https://cloud.example.org/cloud/changed";
    Run([](CScriptedShareDlg&) {});
    EXPECT_EQ(ReadFileText(qr), "an older picture");
    const timespec after = ModifiedTime(qr);
    EXPECT_EQ(after.tv_sec, before.tv_sec);
    EXPECT_EQ(after.tv_nsec, before.tv_nsec);

    // A course whose package cannot take the picture: logged, no picture.
    m_course.Path = m_tree.PathOf("gone");
    Run([&](CScriptedShareDlg& d) { bubble = d.GetWeChatButton()->GetTitleTip()->ContentSize(); });
    EXPECT_NE(log.Text().find("Generate QR Code: -1"), std::string::npos);
    EXPECT_EQ(bubble, CSize(0, 0));
}

// A screenshot with the WeChat bubble up: the QR picture stays inside the
// dialog, leaves 确认 as it was, and still reads as the address.
TEST_F(ViewShareDlgTest, TheQrBubbleStaysInsideTheDialogAndOffConfirm)
{
    const std::string previousExeDir = g_ExeDir;
    g_ExeDir = TAVRO_BIN_DIR; // the program's pictures
    CRect dialog;
    CRect confirm;
    CRect bubble;
    bool shown = false;
    const std::string plain = m_tree.PathOf("plain.png");
    const std::string withBubble = m_tree.PathOf("bubble.png");
    Run([&](CScriptedShareDlg& d) {
        d.GetWindowRect(&dialog);
        d.GetOKButton()->GetWindowRect(&confirm);
        PumpFor(50);
        ASSERT_TRUE(CGuiApplication::SaveScreenshot(plain));
        CTitleTip* tip = d.GetWeChatButton()->GetTitleTip();
        MouseMove(*d.GetWeChatButton(), ScreenPoint(*d.GetWeChatButton(), 15, 15));
        shown = PumpUntil([&] { return tip->IsWindowVisible() != FALSE; }, 2000);
        tip->GetWindowRect(&bubble);
        PumpFor(50);
        ASSERT_TRUE(CGuiApplication::SaveScreenshot(withBubble));
    });
    g_ExeDir = previousExeDir;
    ASSERT_TRUE(shown) << "no bubble over the WeChat button";
    EXPECT_GE(bubble.left, dialog.left);
    EXPECT_LE(bubble.right, dialog.right);
    EXPECT_LE(bubble.bottom, dialog.bottom) << "the bubble hangs below the dialog";
    CRect overlap;
    EXPECT_FALSE(overlap.IntersectRect(bubble, confirm)) << "the bubble covers 确认";

    const QImage before(QString::fromStdString(plain));
    const QImage after(QString::fromStdString(withBubble));
    ASSERT_FALSE(before.isNull());
    ASSERT_FALSE(after.isNull());
    const QRect confirmArea(confirm.left, confirm.top, confirm.Width(), confirm.Height());
    EXPECT_TRUE(after.copy(confirmArea) == before.copy(confirmArea)) << "确认 looks as it did";

    // The picture as shown still decodes (a white margin around the bubble).
    QImage shot(bubble.Width() + 40, bubble.Height() + 40, QImage::Format_RGB32);
    shot.fill(Qt::white);
    for (int y = 0; y < bubble.Height(); ++y)
        for (int x = 0; x < bubble.Width(); ++x)
            shot.setPixel(x + 20, y + 20, after.pixel(bubble.left + x, bubble.top + y));
    const std::string crop = m_tree.PathOf("qr.png");
    ASSERT_TRUE(shot.save(QString::fromStdString(crop)));
    std::string decoded;
    ASSERT_EQ(RunProgram({"sh", "-c", "zbarimg -q --raw \"$1\" 2>/dev/null", "sh", crop}, &decoded), 0) << decoded;
    EXPECT_EQ(decoded, std::string(ADDRESS) + "\n");
}

// The share pages get one argument each, whose query holds the whole title
// and address whatever the course name holds.
TEST_F(ViewShareDlgTest, TheSharePagesGetTheWholeTitleAndAddress)
{
    for (const std::string name : {"物理 & 化学", "C# 入门", "100% 数学", "带 空格"}) {
        SCOPED_TRACE(name);
        m_course.Name = name;
        m_tree.WriteFile("opened.txt", "");
        Run([&](CScriptedShareDlg& d) {
            Click(*d.GetQQButton());
            PumpUntil([&] { return OpenedLines() >= 2; }, 5000);
            Click(*d.GetWeiboButton());
            PumpUntil([&] { return OpenedLines() >= 4; }, 5000);
        });
        std::istringstream lines(Opened());
        std::string count;
        std::string qq;
        std::string countWeibo;
        std::string weibo;
        std::getline(lines, count);
        std::getline(lines, qq);
        std::getline(lines, countWeibo);
        std::getline(lines, weibo);
        EXPECT_EQ(count, "1");
        EXPECT_EQ(countWeibo, "1");
        const std::string title =
            "我使用铭学录制了课程《" + name + "》，欢迎大家围观。观看网址：" + ADDRESS + " (铭学-最专业的课件制作工具)";
        const QUrl qqUrl(QString::fromStdString(qq));
        EXPECT_EQ(qqUrl.toString(QUrl::RemoveQuery).toStdString(), "https://qq.example.org/widget/shareqq/index.html");
        const QUrlQuery qqQuery(qqUrl);
        EXPECT_EQ(qqQuery.queryItemValue("title", QUrl::FullyDecoded).toStdString(), title);
        EXPECT_EQ(qqQuery.queryItemValue("url", QUrl::FullyDecoded).toStdString(), ADDRESS);
        const QUrl weiboUrl(QString::fromStdString(weibo));
        EXPECT_EQ(weiboUrl.toString(QUrl::RemoveQuery).toStdString(), "https://weibo.example.org/share/share.php");
        EXPECT_EQ(QUrlQuery(weiboUrl).queryItemValue("title", QUrl::FullyDecoded).toStdString(), title);
    }
}

} // namespace
