// The TCP render in a capturing comhost on a private X server, against
// raw-socket viewers: it listens on every interface, serves the stream to
// every introduced viewer, lets only the right password move the pointer,
// drops a misbehaving viewer alone, and never writes the password anywhere.
#include "framework/system/Registry.h"

#include "glimpse/core/RecordView.h"
#include "glimpse/core/StreamRecord.h"
#include "glimpse/core/ViewerMessage.h"
#include "glimpse/outputs/tests/TcpPeers.h"

#include "tests/support/PrivateXServer.h"
#include "tests/support/TempTree.h"
#include "tests/support/TestChildProcess.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

const std::string BIN = TAVRO_BIN_DIR;
constexpr std::uint16_t PORT = 28907; // below the ephemeral range (32768-60999): no client socket holds it
constexpr const char* PASSWORD = "tcp-e2e-secret";

std::pair<int, int> PointerPosition(const std::string& display)
{
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    std::pair<int, int> position{-1, -1};
    if (xcb_connection_has_error(connection) == 0) {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        xcb_query_pointer_reply_t* reply =
            xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen->root), nullptr);
        if (reply != nullptr)
            position = {reply->root_x, reply->root_y};
        std::free(reply);
    }
    xcb_disconnect(connection);
    return position;
}

class GlimpseTcpHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.Start(24, {}, 320, 240));
        for (const char* folder : {"data", "config", "cache", "state"})
            m_tree.MakeFolder(folder);
        m_environment = {std::string(CRegistry::LOCATION_VARIABLE) + "=" + m_tree.PathOf("registry.json"),
                         "DISPLAY=" + m_server.Display(),
                         "XDG_DATA_HOME=" + m_tree.PathOf("data"),
                         "XDG_CONFIG_HOME=" + m_tree.PathOf("config"),
                         "XDG_CACHE_HOME=" + m_tree.PathOf("cache"),
                         "XDG_STATE_HOME=" + m_tree.PathOf("state")};
        ASSERT_EQ(CTestChildProcess::Run({BIN + "/regsvr", "/s", GLIMPSE_LIBRARY}, m_tree.PathOf("regsvr.txt"), 20s,
                                         m_environment),
                  0);
        ASSERT_EQ(::mkfifo(m_tree.PathOf("script").c_str(), 0600), 0);
        ASSERT_TRUE(m_host.Start({BIN + "/comhost", "--gui", m_tree.PathOf("script")},
                                 CTestChildProcess::EnvironmentWith(m_environment), m_tree.PathOf("out.txt")));
        m_script.open(m_tree.PathOf("script"));
        ASSERT_TRUE(m_script.is_open());
    }

    std::string Send(const std::string& line)
    {
        const std::size_t before = Lines().size();
        m_script << line << "\n" << std::flush;
        std::string answer;
        WaitFor(
            [&] {
                const std::vector<std::string> lines = Lines();
                if (lines.size() <= before)
                    return false;
                answer = lines[before];
                return true;
            },
            20s);
        return answer;
    }

    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        std::istringstream text(ReadFileText(m_tree.PathOf("out.txt")));
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }

    // Connects and introduces a viewer; the reply's accepted field.
    std::optional<bool> Introduce(CTestSocket& viewer, std::string_view password)
    {
        if (!viewer.Connect(PORT) || !viewer.Send(MakeConnectRequest(password, 0)))
            return std::nullopt;
        const std::optional<Bytes> reply = viewer.ReadRecord(5s);
        if (!reply)
            return std::nullopt;
        const auto fields = CRecordView(*reply).ConnectReply();
        return fields ? std::optional<bool>(fields->passwordAccepted) : std::nullopt;
    }

    // Reads records until one of type, within limit.
    static bool ReadUntil(CTestSocket& viewer, StreamRecordType type, std::chrono::seconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            const std::optional<Bytes> record = viewer.ReadRecord(limit);
            if (!record)
                return false;
            if (CRecordView(*record).Type() == static_cast<std::uint16_t>(type))
                return true;
        }
        return false;
    }

    CPrivateXServer m_server;
    CTempTree m_tree;
    std::vector<std::string> m_environment;
    CTestChildProcess m_host;
    std::ofstream m_script;
};

TEST_F(GlimpseTcpHostTest, ViewersGetTheStreamAndOnlyTheRightPasswordControls)
{
    ASSERT_EQ(Send("create GLIMPSE.GlimpseCtrl.1"), "ok");
    ASSERT_EQ(Send("site 320 240 hidden"), "ok");
    ASSERT_EQ(Send("call AddCaptureSource 1 0 5 100 8 32 0 0 0 0 64 false"), "-> 0");
    ASSERT_EQ(Send("call AddTCPRender false " + std::to_string(PORT) + " " + PASSWORD + " true"), "-> 2");
    ASSERT_EQ(Send("call Init"), "-> 0");
    ASSERT_EQ(Send("call Start"), "-> 0");
    EXPECT_TRUE(ListensOnEveryInterface(PORT));

    CTestSocket right, wrong, plain, bad;
    EXPECT_EQ(Introduce(right, PASSWORD), true);
    EXPECT_EQ(Introduce(wrong, "guess"), false);
    EXPECT_EQ(Introduce(plain, ""), false);
    // The capture runs once a viewer is there: the key frame's bitmaps arrive.
    ASSERT_TRUE(ReadUntil(right, StreamRecordType::Bitmap, 10s));
    ASSERT_TRUE(ReadUntil(wrong, StreamRecordType::Bitmap, 10s));
    ASSERT_TRUE(ReadUntil(plain, StreamRecordType::Bitmap, 10s));

    const std::pair<int, int> before = PointerPosition(m_server.Display());
    wrong.Send(MakePointerEvent({0, 200, 150}));
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(PointerPosition(m_server.Display()), before);
    right.Send(MakePointerEvent({0, 100, 60}));
    EXPECT_TRUE(WaitFor([&] { return PointerPosition(m_server.Display()) == std::make_pair(100, 60); }, 5s));

    ASSERT_EQ(Introduce(bad, ""), false);
    Bytes tooLong(73, 0);
    tooLong[0] = 3;
    tooLong[2] = 73;
    bad.Send(tooLong);
    EXPECT_TRUE(bad.WaitForClose(5s));
    plain.Send(MakeBodilessMessage(ClientMessageType::KeyFrameRequest));
    EXPECT_TRUE(ReadUntil(plain, StreamRecordType::KeyFrame, 10s));

    ASSERT_EQ(Send("call Stop"), "-> 0");
    ASSERT_EQ(Send("call Close"), "-> ");
    m_script << "quit\n" << std::flush;
    m_script.close();
    EXPECT_EQ(m_host.Wait(10s), 0) << ReadFileText(m_tree.PathOf("out.txt"));

    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_tree.PathOf(""))) {
        // The script is a pipe, not a file: only what the host wrote is read.
        if (entry.is_regular_file())
            EXPECT_EQ(ReadFileText(entry.path().string()).find(PASSWORD), std::string::npos) << entry.path();
    }
}

// A client window on the capturing display: filled with stripes the viewer
// must show, focused, and writing down the buttons and keysyms it gets.
class CInputRecorder
{
public:
    explicit CInputRecorder(const std::string& display) : m_connection(xcb_connect(display.c_str(), nullptr))
    {
        if (xcb_connection_has_error(m_connection) != 0)
            return;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        const std::uint32_t values[] = {0x203040, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_BUTTON_PRESS |
                                                      XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, screen->width_in_pixels,
                          screen->height_in_pixels, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        m_gc = xcb_generate_id(m_connection);
        xcb_create_gc(m_connection, m_gc, m_window, 0, nullptr);
        xcb_map_window(m_connection, m_window);
        xcb_flush(m_connection);
        m_symbols = xcb_key_symbols_alloc(m_connection);
    }
    ~CInputRecorder()
    {
        if (m_symbols != nullptr)
            xcb_key_symbols_free(m_symbols);
        xcb_disconnect(m_connection);
    }
    CInputRecorder(const CInputRecorder&) = delete;
    CInputRecorder& operator=(const CInputRecorder&) = delete;

    bool Ready()
    {
        if (!WaitFor(
                [&] {
                    Poll();
                    return m_mapped;
                },
                5s))
            return false;
        xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, m_window, XCB_CURRENT_TIME);
        Paint();
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        return true;
    }

    struct SButton
    {
        int button = 0;
        int x = 0;
        int y = 0;
    };
    std::vector<SButton> Buttons()
    {
        Poll();
        return m_buttons;
    }
    std::vector<xcb_keysym_t> Keysyms()
    {
        Poll();
        return m_keysyms;
    }

private:
    void Paint()
    {
        for (int band = 0; band < 8; ++band) {
            const std::uint32_t colour = 0x101010u * static_cast<std::uint32_t>(band + 4) + 0x400000u * (band % 2);
            xcb_change_gc(m_connection, m_gc, XCB_GC_FOREGROUND, &colour);
            const xcb_rectangle_t stripe{static_cast<std::int16_t>(band * 40), 0, 40, 240};
            xcb_poly_fill_rectangle(m_connection, m_window, m_gc, 1, &stripe);
        }
        xcb_flush(m_connection);
    }

    void Poll()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            switch (event->response_type & 0x7F) {
            case XCB_MAP_NOTIFY:
                m_mapped = true;
                break;
            case XCB_EXPOSE:
                Paint();
                break;
            case XCB_BUTTON_PRESS: {
                auto* press = reinterpret_cast<xcb_button_press_event_t*>(event);
                m_buttons.push_back({press->detail, press->event_x, press->event_y});
                break;
            }
            case XCB_KEY_PRESS: {
                auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
                const xcb_keysym_t keysym = xcb_key_symbols_get_keysym(m_symbols, press->detail, 0);
                if (keysym < 0xFFE1 || keysym > 0xFFEE)
                    m_keysyms.push_back(keysym);
                break;
            }
            default:
                break;
            }
            std::free(event);
        }
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_window = XCB_NONE;
    xcb_gcontext_t m_gc = XCB_NONE;
    xcb_key_symbols_t* m_symbols = nullptr;
    bool m_mapped = false;
    std::vector<SButton> m_buttons;
    std::vector<xcb_keysym_t> m_keysyms;
};

// The pixels of a rectangle of a display's root window (0x00RRGGBB).
std::vector<std::uint32_t> Grab(const std::string& display, int x, int y, int width, int height)
{
    std::vector<std::uint32_t> pixels;
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(connection) == 0) {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, static_cast<std::int16_t>(x),
                          static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width),
                          static_cast<std::uint16_t>(height), ~0u),
            nullptr);
        if (image != nullptr && xcb_get_image_data_length(image) == width * height * 4) {
            const std::uint8_t* data = xcb_get_image_data(image);
            for (int i = 0; i < width * height; ++i)
                pixels.push_back((data[4 * i] | data[4 * i + 1] << 8 | data[4 * i + 2] << 16) & 0xFFFFFFu);
        }
        std::free(image);
    }
    xcb_disconnect(connection);
    return pixels;
}

// The whole path: a capturing comhost on one private display, a viewing
// comhost with an attached preview on another, so injected input cannot
// feed back into the viewer.
TEST(GlimpseTcpViewerTest, PreviewShowsTheRemoteScreenAndSendsClicksAndKeys)
{
    CPrivateXServer captured;
    CPrivateXServer viewing;
    ASSERT_TRUE(captured.Start(24, {}, 320, 240));
    ASSERT_TRUE(viewing.Start(24, {}, 800, 600));
    CInputRecorder recorder(captured.Display());
    ASSERT_TRUE(recorder.Ready());

    CTempTree tree;
    const std::string registry = std::string(CRegistry::LOCATION_VARIABLE) + "=" + tree.PathOf("registry.json");
    ASSERT_EQ(
        CTestChildProcess::Run({BIN + "/regsvr", "/s", GLIMPSE_LIBRARY}, tree.PathOf("regsvr.txt"), 20s, {registry}),
        0);
    const std::string port = std::to_string(PORT + 1);
    tree.WriteFile("capture.txt", "create GLIMPSE.GlimpseCtrl.1\n"
                                  "site 320 240 hidden\n"
                                  "call AddCaptureSource 1 0 5 100 8 32 0 0 0 0 64 false\n"
                                  "call AddTCPRender false " +
                                      port + " " + PASSWORD +
                                      " true\n"
                                      "call Init\n"
                                      "call Start\n"
                                      "pump 60000\n");
    CTestChildProcess capture;
    ASSERT_TRUE(capture.Start({BIN + "/comhost", "--gui", tree.PathOf("capture.txt")},
                              CTestChildProcess::EnvironmentWith({registry, "DISPLAY=" + captured.Display()}),
                              tree.PathOf("capture-out.txt")));
    ASSERT_TRUE(WaitFor(
        [&] { return ReadFileText(tree.PathOf("capture-out.txt")).find("-> 2\n-> 0\n-> 0\n") != std::string::npos; },
        20s))
        << ReadFileText(tree.PathOf("capture-out.txt"));

    tree.WriteFile("view.txt", "create GLIMPSE.GlimpseCtrl.1\n"
                               "site 800 600\n"
                               "call AddTCPSource false 127.0.0.1 " +
                                   port + " " + PASSWORD +
                                   " \"\" true 0\n"
                                   "call AddDisplayer true\n"
                                   "call Init\n"
                                   "call Start\n"
                                   "pump 60000\n");
    CTestChildProcess viewer;
    ASSERT_TRUE(viewer.Start({BIN + "/comhost", "--gui", tree.PathOf("view.txt")},
                             CTestChildProcess::EnvironmentWith({registry, "DISPLAY=" + viewing.Display()}),
                             tree.PathOf("view-out.txt")));

    // The attached preview shows the 320 x 240 frame 1:1, centred in the
    // 800 x 600 control at (240, 180).
    const std::vector<std::uint32_t> source = Grab(captured.Display(), 0, 0, 320, 240);
    ASSERT_EQ(source.size(), 320u * 240u);
    auto matching = [&] {
        const std::vector<std::uint32_t> shown = Grab(viewing.Display(), 240, 180, 320, 240);
        if (shown.size() != source.size())
            return false;
        std::size_t same = 0;
        for (std::size_t i = 0; i < shown.size(); ++i)
            same += shown[i] == source[i] ? 1 : 0;
        return same >= shown.size() * 98 / 100; // the drawn cursor may cover a few pixels
    };
    EXPECT_TRUE(WaitFor(matching, 30s)) << ReadFileText(tree.PathOf("view-out.txt"));

    const std::vector<std::string> display = {"DISPLAY=" + viewing.Display()};
    ASSERT_EQ(CTestChildProcess::Run({"xdotool", "mousemove", "340", "240", "click", "1"}, tree.PathOf("xdotool.txt"),
                                     10s, display),
              0);
    EXPECT_TRUE(WaitFor(
        [&] {
            const auto buttons = recorder.Buttons();
            return !buttons.empty() && buttons.back().button == 1 && buttons.back().x == 100 && buttons.back().y == 60;
        },
        10s));
    ASSERT_EQ(CTestChildProcess::Run({"xdotool", "key", "a", "KP_Enter"}, tree.PathOf("xdotool.txt"), 10s, display), 0);
    EXPECT_TRUE(WaitFor(
        [&] {
            return recorder.Keysyms() == std::vector<xcb_keysym_t>{'a', 0xFF8D};
        },
        10s))
        << recorder.Keysyms().size();

    viewer.Stop();
    capture.Stop();
}

} // namespace
