// Granted remote input through the real XTest backend, on a private X
// server: the pointer lands on the mapped point and typed keys reach a
// client window as the keysyms the viewer sent.
#include "glimpse/outputs/XTestInjector.h"
#include "glimpse/outputs/TCPRender.h"
#include "glimpse/outputs/tests/TcpPeers.h"

#include "glimpse/core/MonotonicClock.h"
#include "glimpse/core/RecordView.h"
#include "glimpse/core/ViewerMessage.h"
#include "glimpse/core/tests/support/FakeOwner.h"
#include "glimpse/core/tests/support/ScriptSource.h"

#include "tests/support/PrivateXServer.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A client window that has the keyboard focus and writes down the keysyms
// of the keys pressed in it (with Shift choosing the second level).
class CKeyRecorder
{
public:
    explicit CKeyRecorder(const std::string& display) : m_connection(xcb_connect(display.c_str(), nullptr))
    {
        if (xcb_connection_has_error(m_connection) != 0)
            return;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        const std::uint32_t events = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 200, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &events);
        xcb_map_window(m_connection, m_window);
        xcb_flush(m_connection);
        m_symbols = xcb_key_symbols_alloc(m_connection);
    }
    ~CKeyRecorder()
    {
        if (m_symbols != nullptr)
            xcb_key_symbols_free(m_symbols);
        xcb_disconnect(m_connection);
    }
    CKeyRecorder(const CKeyRecorder&) = delete;
    CKeyRecorder& operator=(const CKeyRecorder&) = delete;

    // Waits for the window to be mapped, then gives it the focus.
    bool TakeFocus()
    {
        const bool mapped = WaitFor(
            [&] {
                Poll();
                return m_mapped;
            },
            5s);
        if (!mapped)
            return false;
        xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, m_window, XCB_CURRENT_TIME);
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        return true;
    }

    std::vector<xcb_keysym_t> Keysyms()
    {
        Poll();
        return m_keysyms;
    }

private:
    static bool IsModifier(xcb_keysym_t keysym)
    {
        return (keysym >= 0xFFE1 && keysym <= 0xFFEE) || (keysym >= 0xFE01 && keysym <= 0xFE0F);
    }

    void Poll()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            const int type = event->response_type & 0x7F;
            if (type == XCB_MAP_NOTIFY)
                m_mapped = true;
            if (type == XCB_KEY_PRESS) {
                auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
                const int column = (press->state & XCB_MOD_MASK_SHIFT) != 0 ? 1 : 0;
                const xcb_keysym_t keysym = xcb_key_symbols_get_keysym(m_symbols, press->detail, column);
                if (!IsModifier(keysym))
                    m_keysyms.push_back(keysym);
            }
            std::free(event);
        }
    }

    xcb_connection_t* m_connection;
    xcb_key_symbols_t* m_symbols = nullptr;
    xcb_window_t m_window = XCB_NONE;
    bool m_mapped = false;
    std::vector<xcb_keysym_t> m_keysyms;
};

std::pair<int, int> PointerPosition(const std::string& display)
{
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen->root), nullptr);
    std::pair<int, int> position{-1, -1};
    if (reply != nullptr)
        position = {reply->root_x, reply->root_y};
    std::free(reply);
    xcb_disconnect(connection);
    return position;
}

TEST(XTestInjectorTest, GrantedViewerMovesThePointerAndTypes)
{
    CPrivateXServer server;
    ASSERT_TRUE(server.Start(24, {}, 640, 480));
    CScopedEnv display("DISPLAY", server.Display());
    CKeyRecorder recorder(server.Display());
    ASSERT_TRUE(recorder.TakeFocus());

    FakeOwner owner;
    owner.SetCaptureRect({40, 30, 440, 330});
    ScriptSource source;
    source.SetOwner(&owner);
    STCPRenderSettings settings;
    settings.bindAddress = "127.0.0.1";
    std::atomic<std::int32_t> courseType{0};
    CTCPRender render(0, true, "secret", std::make_shared<CXTestInjector>(), CMonotonicClock::Instance(), &courseType,
                      settings);
    source.AddRender(&render);
    ASSERT_EQ(render.Init(), 1);

    CTestSocket viewer;
    ASSERT_TRUE(viewer.Connect(render.ListeningPort()));
    ASSERT_TRUE(viewer.Send(MakeConnectRequest("secret", 0)));
    const std::optional<Bytes> reply = viewer.ReadRecord(5s);
    ASSERT_TRUE(reply.has_value());
    ASSERT_TRUE(CRecordView(*reply).ConnectReply()->passwordAccepted);

    viewer.Send(MakePointerEvent({0, 100, 60}));
    EXPECT_TRUE(WaitFor([&] { return PointerPosition(server.Display()) == std::make_pair(140, 90); }, 5s));
    viewer.Send(MakePointerEvent({0, 1000, 1000}));
    EXPECT_TRUE(WaitFor([&] { return PointerPosition(server.Display()) == std::make_pair(439, 329); }, 5s));

    for (std::uint16_t keysym : {std::uint16_t{'a'}, std::uint16_t{'A'}, std::uint16_t{0xFF8D}}) {
        viewer.Send(MakeKeyEvent(true, keysym));
        viewer.Send(MakeKeyEvent(false, keysym));
    }
    const std::vector<xcb_keysym_t> expected{'a', 'A', 0xFF8D};
    EXPECT_TRUE(WaitFor([&] { return recorder.Keysyms().size() >= expected.size(); }, 5s));
    EXPECT_EQ(recorder.Keysyms(), expected);

    source.RemoveRender(&render);
    render.Close();
}

} // namespace
