// The capture's area selection on an X server of the test's own, driven with
// xdotool as a user would: the dialog, the window picker over the dialog and
// over another program's window, Apply in each mode, and the area frame's
// handle drag and move. With TAVRO_SCREENSHOT_DIR set, the dialog and the
// frame are saved there as PNG files.
#include "glimpse/capture/AreaFrame.h"
#include "glimpse/capture/SelectDialog.h"
#include "glimpse/capture/ShareSelector.h"
#include "glimpse/capture/WLiveCapture.h"
#include "glimpse/capture/X11ScreenBackend.h"

#include "glimpse/core/MonotonicClock.h"
#include "glimpse/core/StreamBuffer.h"
#include "glimpse/core/tests/support/CollectRender.h"

#include "framework/window/GuiApplication.h"
#include "framework/window/MessageBox.h"
#include "tests/support/PrivateDisplay.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int SCREEN_WIDTH = 1024;
constexpr int SCREEN_HEIGHT = 768;
const std::string LESSON_TITLE = "课件 lesson window";

// The program's X server and its application, made before any test runs.
class CSelectionDisplay : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(s_display.Start()) << "Xvfb did not start";
        ::setenv("DISPLAY", s_display.Name().c_str(), 1);
        ::unsetenv("QT_QPA_PLATFORM");
        ::unsetenv("WAYLAND_DISPLAY");
        static int argc = 1;
        static char name[] = "glimpse_selection_x11_tests";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<CGuiApplication>(argc, argv);
    }
    void TearDown() override { m_app.reset(); }

    static CPrivateDisplay s_display;

private:
    std::unique_ptr<CGuiApplication> m_app;
};

CPrivateDisplay CSelectionDisplay::s_display;
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new CSelectionDisplay);

bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void PumpFor(int milliseconds)
{
    PumpUntil([] { return false; }, milliseconds);
}

bool Xdotool(const std::vector<std::string>& arguments)
{
    return CSelectionDisplay::s_display.Xdotool(arguments);
}

bool MoveTo(const CPoint& point)
{
    return Xdotool({"mousemove", std::to_string(point.x), std::to_string(point.y)});
}

// Another program's window: a plain X client with a title and a class.
class CLessonWindow
{
public:
    CLessonWindow()
    {
        m_connection = xcb_connect(CSelectionDisplay::s_display.Name().c_str(), nullptr);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        const std::uint32_t background = 0x336699;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 600, 100, 200, 150, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, &background);
        const xcb_atom_t utf8 = Atom("UTF8_STRING");
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, Atom("_NET_WM_NAME"), utf8, 8,
                            static_cast<std::uint32_t>(LESSON_TITLE.size()), LESSON_TITLE.data());
        const char wmClass[] = "lesson\0Lesson";
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            sizeof wmClass, wmClass);
        xcb_map_window(m_connection, m_window);
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }
    ~CLessonWindow() { xcb_disconnect(m_connection); }
    CLessonWindow(const CLessonWindow&) = delete;
    CLessonWindow& operator=(const CLessonWindow&) = delete;

    std::uint32_t Id() const { return m_window; }
    CPoint Centre() const { return CPoint(700, 175); }
    ScreenRect Rect() const { return {600, 100, 800, 250}; }

private:
    xcb_atom_t Atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t atom = reply == nullptr ? XCB_ATOM_NONE : reply->atom;
        std::free(reply);
        return atom;
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_window = 0;
};

// Remembers the message boxes instead of showing them.
class CRecordingPresenter : public IMessageBoxPresenter
{
public:
    int Present(HWND, const std::string& text, const std::string& caption, UINT type) override
    {
        texts.push_back(text);
        captions.push_back(caption);
        types.push_back(type);
        return IDOK;
    }
    std::vector<std::string> texts;
    std::vector<std::string> captions;
    std::vector<UINT> types;
};

class AreaSelectionX11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_presenter = std::make_shared<CRecordingPresenter>();
        m_previousPresenter = SetMessageBoxPresenter(m_presenter);
        SCaptureParameters parameters;
        parameters.type = 1;
        parameters.frameInterval = 20;
        parameters.keyFrameInterval = 100;
        parameters.colorDepth = 32;
        m_capture = std::make_unique<WLiveCapture>(
            parameters, [] { return std::make_shared<CX11ScreenBackend>(EScreenReadPath::GetImageOnly); },
            CMonotonicClock::Instance());
        m_capture->SetPictureFolder(TAVRO_BIN_DIR "/images/Glimpse");
        m_capture->ShowSelectDialog();
        ASSERT_NE(m_capture->SelectDialog(), nullptr);
        ASSERT_TRUE(PumpUntil([this] { return Dialog().IsWindowVisible(); }));
        PumpFor(300); // mapped and painted before the pointer comes
    }

    void TearDown() override
    {
        Xdotool({"mouseup", "1"});
        if (m_capture) {
            m_capture->Close();
            m_capture->RemoveRender(&m_render);
            m_capture.reset();
        }
        m_render.Close();
        SetMessageBoxPresenter(m_previousPresenter);
        PumpFor(50);
        EXPECT_EQ(CStreamBuffer::LiveHolders(), 0);
    }

    CSelectDialog& Dialog() const { return *m_capture->SelectDialog(); }
    CShareSelector& Selector() const { return *Dialog().Selector(); }
    std::string ChoiceText() const { return Dialog().GetDlgItem(CSelectDialog::ID_CHOICE)->GetWindowText(); }

    // The centre of a dialog control, or a point at (x, y) inside it.
    CPoint ControlPoint(UINT id, int x = -1, int y = -1) const
    {
        CRect rect;
        Dialog().GetDlgItem(id)->GetWindowRect(&rect);
        return CPoint(x < 0 ? rect.CenterPoint().x : rect.left + x, y < 0 ? rect.CenterPoint().y : rect.top + y);
    }

    // A click on a control; true once the condition holds.
    bool ClickControl(UINT id, const std::function<bool()>& done, int x = -1)
    {
        return MoveTo(ControlPoint(id, x)) && Xdotool({"click", "1"}) && PumpUntil(done);
    }

    bool Checked(UINT id) const { return Dialog().IsDlgButtonChecked(id) == BST_CHECKED; }

    void SaveScreenshot(const std::string& name)
    {
        if (const char* folder = std::getenv("TAVRO_SCREENSHOT_DIR")) {
            PumpFor(200);
            EXPECT_TRUE(CGuiApplication::SaveScreenshot(std::string(folder) + "/" + name));
        }
    }

    // Shows the area frame through the FixedRegion choice.
    CAreaFrame& ShowFrame()
    {
        EXPECT_TRUE(ClickControl(
            CSelectDialog::ID_FIXED_REGION, [this] { return Checked(CSelectDialog::ID_FIXED_REGION); }, 5));
        CAreaFrame* frame = m_capture->ExistingAreaFrame();
        EXPECT_NE(frame, nullptr);
        EXPECT_TRUE(PumpUntil([frame] { return frame != nullptr && frame->IsWindowVisible(); }));
        PumpFor(200);
        return *frame;
    }

    std::shared_ptr<CRecordingPresenter> m_presenter;
    std::shared_ptr<IMessageBoxPresenter> m_previousPresenter;
    CollectRender m_render;
    std::unique_ptr<WLiveCapture> m_capture;
};

TEST_F(AreaSelectionX11Test, TheDialogOpensSetUpForTheFullScreen)
{
    CRect rect;
    Dialog().GetWindowRect(&rect);
    EXPECT_EQ(Dialog().GetWindowText(), "Capture Region Selection");
    EXPECT_EQ(rect.Width(), CDialogTemplate::DluToPixelsX(187));
    EXPECT_EQ(rect.Height(), CDialogTemplate::DluToPixelsY(102));
    EXPECT_TRUE(Checked(CSelectDialog::ID_FULL_SCREEN));
    EXPECT_FALSE(Checked(CSelectDialog::ID_WINDOW));
    EXPECT_EQ(ChoiceText(), CShareSelector::TEXT_FULL_SCREEN);
    EXPECT_FALSE(Dialog().GetDlgItem(CSelectDialog::ID_PICKER)->IsWindowEnabled());
    EXPECT_EQ(m_capture->ExistingAreaFrame(), nullptr) << "the frame is made when first needed";
    SaveScreenshot("selection-dialog.png");

    // OK only hides; the next call shows the same dialog.
    CSelectDialog* dialog = &Dialog();
    ASSERT_TRUE(ClickControl(IDOK, [this] { return !Dialog().IsWindowVisible(); }));
    m_capture->ShowSelectDialog();
    EXPECT_EQ(m_capture->SelectDialog(), dialog);
    EXPECT_TRUE(Dialog().IsWindowVisible());
}

TEST_F(AreaSelectionX11Test, ThePickerSelectsNothingOverTheDialogAndTheWindowUnderThePointerElsewhere)
{
    CLessonWindow lesson;
    ASSERT_TRUE(ClickControl(
        CSelectDialog::ID_WINDOW, [this] { return Checked(CSelectDialog::ID_WINDOW); }, 5));
    EXPECT_EQ(ChoiceText(), CShareSelector::TEXT_NO_WINDOW);
    ASSERT_TRUE(Dialog().GetDlgItem(CSelectDialog::ID_PICKER)->IsWindowEnabled());

    // Press on the picker and drag over the dialog's own controls.
    ASSERT_TRUE(MoveTo(ControlPoint(CSelectDialog::ID_PICKER)));
    ASSERT_TRUE(Xdotool({"mousedown", "1"}));
    ASSERT_TRUE(PumpUntil([this] { return Selector().IsDragging(); }));
    ASSERT_TRUE(MoveTo(ControlPoint(CSelectDialog::ID_APPLY)));
    PumpFor(300);
    EXPECT_EQ(ChoiceText(), CShareSelector::TEXT_NO_WINDOW);
    EXPECT_EQ(Selector().Highlighted(), 0u);

    // Onto the other program's window: its title, and the highlight frames it.
    ASSERT_TRUE(MoveTo(lesson.Centre()));
    ASSERT_TRUE(PumpUntil([this] { return ChoiceText() == LESSON_TITLE; })) << ChoiceText();
    EXPECT_EQ(Selector().Highlighted(), lesson.Id());
    SaveScreenshot("selection-picker.png");

    // Back over the dialog, then onto the window again and release there.
    ASSERT_TRUE(MoveTo(ControlPoint(CSelectDialog::ID_CHOICE)));
    ASSERT_TRUE(PumpUntil([this] { return ChoiceText() == CShareSelector::TEXT_NO_WINDOW; }));
    ASSERT_TRUE(MoveTo(lesson.Centre()));
    ASSERT_TRUE(PumpUntil([this] { return ChoiceText() == LESSON_TITLE; }));
    ASSERT_TRUE(Xdotool({"mouseup", "1"}));
    ASSERT_TRUE(PumpUntil([this] { return !Selector().IsDragging(); }));
    EXPECT_EQ(m_capture->Selection().WindowHandle(), lesson.Id());
    EXPECT_EQ(m_capture->Selection().Mode(), ECaptureMode::FullScreen) << "the mode waits for Apply";

    // Apply: the running capture follows that window.
    m_capture->AddRender(&m_render);
    ASSERT_EQ(m_render.Init(), 1);
    m_capture->SetFeedBackChanged();
    ASSERT_EQ(m_capture->Init(), 1);
    ASSERT_EQ(m_capture->Start(), 1);
    ASSERT_TRUE(PumpUntil([this] {
        return m_capture->CaptureRect() == ScreenRect{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
    }));
    ASSERT_TRUE(ClickControl(CSelectDialog::ID_APPLY,
                             [this] { return m_capture->Selection().Mode() == ECaptureMode::Window; }));
    EXPECT_TRUE(PumpUntil([this, &lesson] { return m_capture->CaptureRect() == lesson.Rect(); }));
    EXPECT_TRUE(m_presenter->texts.empty());
}

TEST_F(AreaSelectionX11Test, ApplyInWindowModeWithoutAWindowWarnsAndChangesNothing)
{
    m_capture->Selection().SetModeAndArea(ECaptureMode::Area, {10, 10, 200, 200});
    ASSERT_TRUE(ClickControl(
        CSelectDialog::ID_WINDOW, [this] { return Checked(CSelectDialog::ID_WINDOW); }, 5));
    ASSERT_TRUE(ClickControl(CSelectDialog::ID_APPLY, [this] { return !m_presenter->texts.empty(); }));
    EXPECT_EQ(m_presenter->texts.front(), "你没有选择共享的窗口.\n请用按住图标，选择窗口\n");
    EXPECT_EQ(m_presenter->captions.front(), "没选择窗口");
    EXPECT_EQ(m_presenter->types.front() & 0xF0, MB_ICONWARNING);
    EXPECT_EQ(m_capture->Selection().Mode(), ECaptureMode::Area);
}

TEST_F(AreaSelectionX11Test, FullScreenAndApplyGiveModeOneAndTheDesktop)
{
    m_capture->Selection().SetModeAndArea(ECaptureMode::Area, {10, 10, 200, 200});
    ASSERT_TRUE(ClickControl(
        CSelectDialog::ID_WINDOW, [this] { return Checked(CSelectDialog::ID_WINDOW); }, 5));
    ASSERT_TRUE(ClickControl(
        CSelectDialog::ID_FULL_SCREEN, [this] { return Checked(CSelectDialog::ID_FULL_SCREEN); }, 5));
    EXPECT_EQ(ChoiceText(), CShareSelector::TEXT_FULL_SCREEN);
    EXPECT_EQ(m_capture->Selection().Mode(), ECaptureMode::Area) << "the choice alone changes nothing";
    ASSERT_TRUE(ClickControl(CSelectDialog::ID_APPLY,
                             [this] { return m_capture->Selection().Mode() == ECaptureMode::FullScreen; }));
    EXPECT_EQ(m_capture->Selection().AreaRect(), (ScreenRect{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT}));
}

TEST_F(AreaSelectionX11Test, AHandleDragStopsAtTheMinimumAndAMoveOffTheScreenIsClipped)
{
    CAreaFrame& frame = ShowFrame();
    EXPECT_EQ(ChoiceText(), CShareSelector::TEXT_FIXED_REGION);
    // Made around the desktop's top left quarter.
    EXPECT_EQ(frame.InnerRect(), CRect(5, 5, SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2));
    SaveScreenshot("selection-area-frame.png");
    // The band: a navy forward-diagonal hatch on white, black handles.
    const QImage look = frame.RenderWindow();
    EXPECT_EQ(look.pixelColor(16, 0), QColor(0, 0, 128));
    EXPECT_EQ(look.pixelColor(18, 2), QColor(0, 0, 128));
    EXPECT_EQ(look.pixelColor(17, 0), QColor(255, 255, 255));
    EXPECT_EQ(look.pixelColor(2, 2), QColor(0, 0, 0)) << "handle 0";
    EXPECT_EQ(look.pixelColor(look.width() - 3, look.height() / 2), QColor(0, 0, 0)) << "handle 3";

    // The bottom-right handle dragged far up and left: the area keeps 15 pixels.
    CRect window;
    frame.GetWindowRect(&window);
    ASSERT_TRUE(MoveTo(CPoint(window.right - 3, window.bottom - 3)));
    ASSERT_TRUE(Xdotool({"mousedown", "1"}));
    PumpFor(200);
    ASSERT_TRUE(MoveTo(CPoint(300, 200)));
    // The window's corner follows the pointer.
    ASSERT_TRUE(PumpUntil([&frame] { return frame.InnerRect().BottomRight() == CPoint(300 - 5, 200 - 5); }));
    ASSERT_TRUE(MoveTo(CPoint(2, 1)));
    ASSERT_TRUE(PumpUntil([&frame] { return frame.InnerRect().Width() < 100; }));
    ASSERT_TRUE(Xdotool({"mouseup", "1"}));
    PumpFor(200);
    EXPECT_EQ(frame.InnerRect(), CRect(5, 5, 5 + CAreaFrame::MIN_SIDE, 5 + CAreaFrame::MIN_SIDE));
    EXPECT_EQ(m_capture->Selection().AreaRect(), (ScreenRect{5, 5, 20, 20})) << "stored when the drag ends";

    // The top-left handle cannot push past the minimum from its side either,
    // nor leave the screen.
    ASSERT_TRUE(Xdotool({"mousemove", "2", "2", "mousedown", "1"}));
    PumpFor(200);
    ASSERT_TRUE(Xdotool({"mousemove", "300", "250"}));
    PumpFor(300);
    ASSERT_TRUE(Xdotool({"mouseup", "1"}));
    PumpFor(200);
    EXPECT_EQ(frame.InnerRect(), CRect(5, 5, 5 + CAreaFrame::MIN_SIDE, 5 + CAreaFrame::MIN_SIDE));

    // A bigger area again with the bottom-right handle, then moved by its
    // band until it hangs over the left edge of the screen.
    frame.GetWindowRect(&window);
    ASSERT_TRUE(MoveTo(CPoint(window.right - 3, window.bottom - 3)));
    ASSERT_TRUE(Xdotool({"mousedown", "1"}));
    PumpFor(200);
    ASSERT_TRUE(MoveTo(CPoint(window.left + 305, window.top + 205)));
    ASSERT_TRUE(PumpUntil([&frame, &window] { return frame.InnerRect().right == window.left + 300; }));
    ASSERT_TRUE(Xdotool({"mouseup", "1"}));
    PumpFor(200);
    frame.GetWindowRect(&window);
    const CPoint band(window.left + 100, window.top + 2); // on the top band, clear of the handles
    ASSERT_TRUE(MoveTo(band));
    ASSERT_TRUE(Xdotool({"mousedown", "1"}));
    PumpFor(200);
    ASSERT_TRUE(MoveTo(CPoint(0, band.y + 40)));
    const int expectedLeft = window.left - band.x;
    ASSERT_TRUE(PumpUntil([&frame, expectedLeft] {
        CRect now;
        frame.GetWindowRect(&now);
        return now.left == expectedLeft;
    })) << "the layer moves the window by its band";
    ASSERT_TRUE(Xdotool({"mouseup", "1"}));
    const CRect inner = frame.InnerRect();
    ASSERT_LT(inner.left, 0);
    ASSERT_TRUE(PumpUntil([this, &inner] {
        return m_capture->Selection().AreaRect() == ScreenRect{0, inner.top, inner.right, inner.bottom};
    })) << "the area is clipped to the desktop when the move ends";

    // Apply takes the area mode with the clipped rectangle.
    m_capture->Selection().SetAreaRect({});
    ASSERT_TRUE(
        ClickControl(CSelectDialog::ID_APPLY, [this] { return m_capture->Selection().Mode() == ECaptureMode::Area; }));
    EXPECT_EQ(m_capture->Selection().AreaRect(), (ScreenRect{0, inner.top, inner.right, inner.bottom}));
}

} // namespace
