#include "framework/window/Dialog.h"
#include "framework/window/GuiApplication.h"
#include "framework/window/MessageBox.h"
#include "framework/window/StartShowState.h"
#include "framework/window/tests/GuiTestSupport.h"
#include "framework/window/tests/ProbeWnd.h"

#include "tests/support/TempTree.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

class CTopLevelTest : public CGuiTest
{
};

TEST_F(CTopLevelTest, MetricsMatchTheLayoutsFigures)
{
    struct Case
    {
        int index;
        int value;
    };
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    for (const Case& c :
         {Case{SM_CYCAPTION, 22}, Case{SM_CXVSCROLL, 17}, Case{SM_CXMOUSEHOVER, 4}, Case{SM_CYMOUSEHOVER, 4},
          Case{SM_CXSCREEN, screen.width()}, Case{SM_CYSCREEN, screen.height()}}) {
        EXPECT_EQ(GetSystemMetrics(c.index), c.value) << c.index;
    }
    UINT value = 0;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &value, 0));
    EXPECT_EQ(value, 3u);
    ASSERT_TRUE(SystemParametersInfo(SPI_GETMOUSEHOVERTIME, 0, &value, 0));
    EXPECT_EQ(value, 400u);
}

TEST_F(CTopLevelTest, TopmostAndOwnedWindowsStayAbove)
{
    // Three windows over the same point, shown in an order that would put the plain one on top.
    CProbeWnd owner;
    CProbeWnd owned;
    CProbeWnd topmost;
    ASSERT_TRUE(topmost.CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100),
                                 nullptr, 0));
    ASSERT_TRUE(owner.CreateTop(50, 50, 100, 100));
    ASSERT_TRUE(owned.CreateEx(0, "", WS_POPUP | WS_VISIBLE, CRect(60, 60, 120, 120), &owner, 0));
    EXPECT_EQ(owned.GetOwner(), &owner);
    EXPECT_EQ(WindowFromPoint({70, 70}), topmost.m_hWnd);
    EXPECT_EQ(WindowFromPoint({110, 110}), owned.m_hWnd);
    owner.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(WindowFromPoint({110, 110}), owned.m_hWnd) << "raising the owner keeps the owned window above it";
    EXPECT_EQ(WindowFromPoint({140, 140}), owner.m_hWnd);
    // Bringing the owner to the foreground keeps the topmost window above it.
    CProbeWnd child;
    ASSERT_TRUE(child.CreateChild(owner, 0, 0, 10, 10));
    EXPECT_TRUE(owner.IsChild(&child));
    EXPECT_FALSE(child.IsChild(&owner));
    EXPECT_FALSE(owner.IsChild(&owned)) << "an owned window is no child";
    EXPECT_TRUE(child.SetForegroundWindow());
    EXPECT_EQ(WindowFromPoint({70, 70}), topmost.m_hWnd);
    EXPECT_TRUE(topmost.GetWidget()->windowFlags() & Qt::Tool);
    EXPECT_TRUE(topmost.GetWidget()->windowFlags() & Qt::WindowStaysOnTopHint);
    topmost.SetWindowPos(CWnd::HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_FALSE(topmost.GetExStyle() & WS_EX_TOPMOST);
    // Destroying the owner takes the owned window with it.
    const HWND ownedHandle = owned.m_hWnd;
    owner.DestroyWindow();
    EXPECT_FALSE(IsWindow(ownedHandle));
}

TEST_F(CTopLevelTest, AResizeByTheWindowManagerPassesWmSizingWhichMayChangeIt)
{
    CProbeWnd wnd({WM_SIZING, WM_SIZE});
    // The handler holds the window at most 150 pixels wide.
    wnd.m_handler = [](CProbeWnd&, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message != WM_SIZING) {
            return std::nullopt;
        }
        auto* rect = reinterpret_cast<RECT*>(lParam);
        rect->right = std::min(rect->right, rect->left + 150);
        return TRUE;
    };
    ASSERT_TRUE(wnd.CreateTop(40, 30, 100, 80));
    // A move by the program is no resize by the user.
    wnd.MoveWindow(40, 30, 120, 80);
    EXPECT_EQ(wnd.Count(WM_SIZING), 0);

    // The window manager's resize (the platform resizes the widget).
    wnd.GetWidget()->resize(300, 90);
    ASSERT_TRUE(PumpUntil([&] { return wnd.Count(WM_SIZING) > 0; }));
    EXPECT_EQ(wnd.Last(WM_SIZING)->wParam, WMSZ_BOTTOMRIGHT);
    CRect rect;
    wnd.GetWindowRect(&rect);
    EXPECT_EQ(rect, CRect(40, 30, 190, 120));
    EXPECT_EQ(wnd.Last(WM_SIZE)->lParam, MAKELPARAM(150, 90));
}

TEST_F(CTopLevelTest, CentringSplitsTheSpareRoomEvenly)
{
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    CProbeWnd owner;
    ASSERT_TRUE(owner.CreateTop(100, 100, 200, 100));
    struct Case
    {
        const char* name;
        CWnd* over;
        CSize size;
        CPoint expected;
    };
    const Case cases[] = {
        {"even sizes over the owner", &owner, CSize(100, 50), CPoint(150, 125)},
        {"odd sizes over the owner", &owner, CSize(101, 51), CPoint(149, 124)},
        {"the screen's own size", nullptr, CSize(screenWidth, screenHeight), CPoint(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CProbeWnd wnd;
        ASSERT_TRUE(wnd.CreateEx(0, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, c.size.cx, c.size.cy), nullptr, 0));
        wnd.CenterWindow(c.over);
        CRect placed;
        wnd.GetWindowRect(&placed);
        EXPECT_EQ(placed.TopLeft(), c.expected);
        EXPECT_EQ(placed.Size(), c.size);
    }
}

TEST_F(CTopLevelTest, FocusMessagesNameTheOtherWindow)
{
    CProbeWnd top({WM_SETFOCUS, WM_KILLFOCUS});
    ASSERT_TRUE(top.CreateTop(0, 0, 100, 100));
    CProbeWnd first({WM_SETFOCUS, WM_KILLFOCUS});
    CProbeWnd second({WM_SETFOCUS, WM_KILLFOCUS});
    ASSERT_TRUE(first.CreateChild(top, 0, 0, 10, 10));
    ASSERT_TRUE(second.CreateChild(top, 20, 0, 10, 10));
    EXPECT_EQ(first.SetFocus(), nullptr);
    EXPECT_EQ(CWnd::GetFocus(), &first);
    EXPECT_EQ(second.SetFocus(), &first);
    ASSERT_EQ(first.Count(WM_KILLFOCUS), 1);
    EXPECT_EQ(first.Last(WM_KILLFOCUS)->wParam, reinterpret_cast<WPARAM>(second.m_hWnd));
    ASSERT_EQ(second.Count(WM_SETFOCUS), 1);
    EXPECT_EQ(second.Last(WM_SETFOCUS)->wParam, reinterpret_cast<WPARAM>(first.m_hWnd));
    // Disabling or destroying the focus window takes the focus away.
    top.EnableWindow(FALSE);
    EXPECT_EQ(CWnd::GetFocus(), nullptr);
    top.EnableWindow(TRUE);
    first.SetFocus();
    first.DestroyWindow();
    EXPECT_EQ(CWnd::GetFocus(), nullptr);
}

TEST_F(CTopLevelTest, ANonActivatingWindowNeverTakesTheFocus)
{
    CProbeWnd main({WM_KILLFOCUS});
    ASSERT_TRUE(main.CreateTop(0, 0, 200, 200));
    CProbeWnd field({WM_KILLFOCUS});
    ASSERT_TRUE(field.CreateChild(main, 10, 10, 100, 20));
    field.SetFocus();
    ASSERT_EQ(CWnd::GetFocus(), &field);
    CProbeWnd popup({WM_SETFOCUS, WM_LBUTTONDOWN});
    ASSERT_TRUE(popup.CreateEx(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "", WS_POPUP | WS_VISIBLE,
                               CRect(300, 300, 400, 400), &main, 0));
    CProbeWnd inner({WM_SETFOCUS});
    ASSERT_TRUE(inner.CreateChild(popup, 10, 10, 50, 50));
    const QPoint point = ScreenPoint(inner, 5, 5) + QPoint(60, 0); // on the popup, beside its child

    struct Case
    {
        const char* name;
        std::function<void()> attempt;
    };
    const std::vector<Case> cases = {
        {"shown again",
         [&] {
             popup.ShowWindow(SW_HIDE);
             popup.ShowWindow(SW_SHOW);
         }},
        {"raised and shown",
         [&] { popup.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW); }},
        {"clicked",
         [&] {
             MousePress(popup, point);
             MouseRelease(popup, point);
             EXPECT_EQ(popup.Count(WM_LBUTTONDOWN), 1) << "it still gets its input";
         }},
        {"given the focus", [&] { EXPECT_EQ(popup.SetFocus(), nullptr); }},
        {"its child given the focus", [&] { EXPECT_EQ(inner.SetFocus(), nullptr); }},
        {"brought to the foreground", [&] { EXPECT_FALSE(popup.SetForegroundWindow()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.attempt();
        PumpFor(20);
        EXPECT_TRUE(popup.IsWindowVisible());
        EXPECT_EQ(CWnd::GetFocus(), &field);
        EXPECT_EQ(field.Count(WM_KILLFOCUS), 0);
        EXPECT_EQ(popup.Count(WM_SETFOCUS), 0);
        EXPECT_EQ(inner.Count(WM_SETFOCUS), 0);
        // The offscreen platform activates every window it shows; the layer hands the activation back.
        EXPECT_TRUE(PumpUntil([&] { return QApplication::activeWindow() != popup.GetWidget(); }));
    }
}

// Answers message boxes at once and remembers what they said.
class CRecordingPresenter : public IMessageBoxPresenter
{
public:
    int Present(HWND owner, const std::string& text, const std::string& /*caption*/, UINT type) override
    {
        m_owner = owner;
        m_text = text;
        m_type = type;
        return m_answer;
    }
    HWND m_owner = nullptr;
    std::string m_text;
    UINT m_type = 0;
    int m_answer = IDYES;
};

TEST_F(CTopLevelTest, MessageBoxesGoThroughTheReplaceablePresenter)
{
    auto presenter = std::make_shared<CRecordingPresenter>();
    const auto previous = SetMessageBoxPresenter(presenter);
    CProbeWnd owner;
    ASSERT_TRUE(owner.CreateTop(0, 0, 50, 50));
    EXPECT_EQ(MessageBox(owner.m_hWnd, "删除课程?", "Lectern", MB_YESNO | MB_ICONQUESTION), IDYES);
    EXPECT_EQ(presenter->m_owner, owner.m_hWnd);
    EXPECT_EQ(presenter->m_text, "删除课程?");
    presenter->m_answer = IDOK;
    EXPECT_EQ(AfxMessageBox("名称不能为空", MB_ICONWARNING), IDOK);
    EXPECT_EQ(presenter->m_type, MB_ICONWARNING);
    SetMessageBoxPresenter(previous);
}

// A program started hidden hides the first plain show of its main window;
// only that first request is changed.
TEST_F(CTopLevelTest, StartShowStateChangesOnlyTheFirstPlainShow)
{
    struct Case
    {
        const char* variable;
        std::vector<int> requests;
        std::vector<int> carriedOut;
    };
    const Case cases[] = {
        {"0", {SW_SHOW, SW_SHOW}, {SW_HIDE, SW_SHOW}},
        {"0", {SW_SHOWNORMAL, SW_SHOWNORMAL}, {SW_HIDE, SW_SHOWNORMAL}},
        {"0", {SW_SHOWMAXIMIZED, SW_SHOW}, {SW_SHOWMAXIMIZED, SW_SHOW}},
        {"0", {SW_HIDE, SW_SHOW}, {SW_HIDE, SW_SHOW}},
        {"1", {SW_SHOW, SW_SHOW}, {SW_SHOW, SW_SHOW}},
        {nullptr, {SW_SHOW}, {SW_SHOW}},
    };
    for (const Case& c : cases) {
        CStartShowState state(c.variable);
        std::vector<int> carriedOut;
        for (int request : c.requests) {
            carriedOut.push_back(state.Apply(request));
        }
        EXPECT_EQ(carriedOut, c.carriedOut) << (c.variable ? c.variable : "(unset)") << " " << c.requests.front();
    }
}

} // namespace

TEST_F(CTopLevelTest, TheCaptionIsTheTitleTheDesktopShows)
{
    CProbeWnd window;
    ASSERT_TRUE(window.CreateEx(0, " 铭 学 ", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 80), nullptr, 0));
    EXPECT_EQ(window.GetWidget()->windowTitle().toStdString(), " 铭 学 ");
    window.SetWindowText("岚桥");
    EXPECT_EQ(window.GetWidget()->windowTitle().toStdString(), "岚桥");

    CProbeWnd child;
    ASSERT_TRUE(child.CreateChild(window, 0, 0, 10, 10));
    child.SetWindowText("child text");
    EXPECT_EQ(window.GetWidget()->windowTitle().toStdString(), "岚桥") << "a child's text is no title";
    child.DestroyWindow();
    window.DestroyWindow();
}

TEST_F(CTopLevelTest, AScreenshotShowsWhatTheWindowsPainted)
{
    CProbeWnd window;
    window.m_handler = [](CProbeWnd& self, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_PAINT)
            return std::nullopt;
        CPaintDC dc(&self);
        dc.FillSolidRect(CRect(0, 0, 60, 40), RGB(200, 30, 60));
        return 0;
    };
    ASSERT_TRUE(window.CreateTop(30, 20, 60, 40));
    CTempTree tree;
    const std::string path = tree.PathOf("screen.png");
    ASSERT_TRUE(CGuiApplication::SaveScreenshot(path));
    const QImage shot(QString::fromStdString(path));
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.size(), QGuiApplication::primaryScreen()->geometry().size());
    EXPECT_EQ(shot.pixel(31, 21), qRgb(200, 30, 60));
    EXPECT_EQ(shot.pixel(89, 59), qRgb(200, 30, 60));
    EXPECT_FALSE(CGuiApplication::SaveScreenshot(tree.PathOf("no such folder/screen.png")));
    window.DestroyWindow();
}

namespace {

TEST_F(CTopLevelTest, AWindowTakesItsIconFromAPictureFile)
{
    CTempTree tree;
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(tree.PathOf("icon.png"))));
    tree.WriteFile("broken.png", "not a picture");

    CProbeWnd top;
    ASSERT_TRUE(top.CreateTop(0, 0, 100, 100));
    EXPECT_FALSE(top.SetIconFromFile(tree.PathOf("missing.png")));
    EXPECT_FALSE(top.SetIconFromFile(tree.PathOf("broken.png")));
    EXPECT_TRUE(top.GetWidget()->windowIcon().isNull());
    EXPECT_TRUE(top.SetIconFromFile(tree.PathOf("icon.png")));
    EXPECT_FALSE(top.GetWidget()->windowIcon().isNull());
    top.DestroyWindow();
}

} // namespace

namespace {

class COwnedMinimiseTest : public CGuiTest
{
};

// Owned layered windows follow their owner into the minimised state and
// back; one the program hid meanwhile stays hidden; a window with no owner
// is not affected.
TEST_F(COwnedMinimiseTest, OwnedWindowsHideWithTheMinimisedOwnerAndComeBack)
{
    CProbeWnd owner;
    CProbeWnd first;
    CProbeWnd second;
    CProbeWnd free;
    ASSERT_TRUE(owner.CreateTop(0, 0, 200, 200));
    for (CProbeWnd* owned : {&first, &second}) {
        ASSERT_TRUE(owned->CreateEx(WS_EX_LAYERED | WS_EX_TOOLWINDOW, "", WS_POPUP | WS_VISIBLE, CRect(10, 10, 60, 60),
                                    &owner, 0));
    }
    ASSERT_TRUE(
        free.CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "", WS_POPUP | WS_VISIBLE, CRect(300, 0, 350, 50), nullptr, 0));
    owner.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(owner.IsIconic());
    EXPECT_FALSE(first.IsWindowVisible());
    EXPECT_FALSE(second.IsWindowVisible());
    EXPECT_TRUE(free.IsWindowVisible());
    second.ShowWindow(SW_HIDE);
    // A window created shown while its owner is minimised waits for the restore.
    CProbeWnd late;
    ASSERT_TRUE(late.CreateEx(0, "", WS_POPUP | WS_VISIBLE, CRect(20, 20, 40, 40), &owner, 0));
    EXPECT_FALSE(late.IsWindowVisible());
    owner.ShowWindow(SW_RESTORE);
    EXPECT_FALSE(owner.IsIconic());
    EXPECT_TRUE(first.IsWindowVisible());
    EXPECT_FALSE(second.IsWindowVisible());
    EXPECT_TRUE(late.IsWindowVisible());
    EXPECT_TRUE(free.IsWindowVisible());
    // A window destroyed while hidden is simply gone at the restore.
    owner.ShowWindow(SW_MINIMIZE);
    first.DestroyWindow();
    owner.ShowWindow(SW_RESTORE);
    EXPECT_TRUE(late.IsWindowVisible());
}

// A box run modally over a minimised owner shows at once.
TEST_F(COwnedMinimiseTest, AModalBoxOfAMinimisedOwnerIsVisible)
{
    CDialogTemplate box;
    box.style = WS_POPUP;
    box.widthDlu = 40;
    box.heightDlu = 20;
    CDialogTemplate::Register(9301, box);
    CProbeWnd owner;
    ASSERT_TRUE(owner.CreateTop(0, 0, 200, 200));
    owner.ShowWindow(SW_MINIMIZE);
    CDialog dialog(9301, &owner);
    bool visible = false;
    QTimer::singleShot(0, [&] {
        visible = dialog.IsWindowVisible() != FALSE;
        dialog.EndDialog(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(visible);
    EXPECT_TRUE(owner.IsIconic());
}

} // namespace
