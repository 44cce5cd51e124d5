#include "framework/window/flarebox/FlareboxHook.h"

#include "framework/system/UniqueFd.h"
#include "framework/window/Wnd.h"
#include "framework/window/flarebox/Flarebox.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

struct ReplyFree
{
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using ReplyPtr = std::unique_ptr<T, ReplyFree>;

// X pointer button masks Button1..Button5 sit in bits 8..12.
constexpr unsigned X_BUTTON_SHIFT = 8;
constexpr unsigned BUTTON_BITS = 0x1F;

// True when the request went through without an X error.
bool Checked(xcb_connection_t* connection, xcb_void_cookie_t cookie)
{
    ReplyPtr<xcb_generic_error_t> error(xcb_request_check(connection, cookie));
    return error == nullptr;
}

} // namespace

// What the hook thread uses; shared between the hook object and its thread,
// so a thread that is let go still finds everything alive.
class CFlareboxHook::CState
{
public:
    CState(HWND sink, const SMessages& messages) : m_sink(sink), m_messages(messages) {}
    ~CState()
    {
        if (m_connection != nullptr)
            xcb_disconnect(m_connection);
    }
    CState(const CState&) = delete;
    CState& operator=(const CState&) = delete;

    // Opens the connection and sets up damage and the region; false when the
    // display or an extension is missing.
    bool Open();
    void Run();

    void RequestStop()
    {
        m_stop = true;
        const std::uint64_t one = 1;
        while (::write(m_wakeFd.Get(), &one, sizeof one) < 0 && errno == EINTR) {
        }
    }

    // Waits up to bound for the thread's end.
    bool WaitEnded(std::chrono::milliseconds bound)
    {
        std::unique_lock lock(m_endMutex);
        return m_endChanged.wait_for(lock, bound, [this] { return m_ended; });
    }

private:
    void MarkEnded()
    {
        std::lock_guard lock(m_endMutex);
        m_ended = true;
        m_endChanged.notify_all();
    }
    bool HandleEvents();
    void PostDamage();
    // True when the pointer moved or its buttons changed.
    bool PollPointer();
    // False when the sink is gone (its handle is never reused).
    bool Post(UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (m_stop)
            return true;
        return ::PostMessage(m_sink, message, wParam, lParam) != FALSE;
    }

    const HWND m_sink;
    const SMessages m_messages;
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = XCB_NONE;
    xcb_damage_damage_t m_damage = XCB_NONE;
    xcb_xfixes_region_t m_region = XCB_NONE;
    std::uint8_t m_damageEventBase = 0;
    CUniqueFd m_wakeFd;
    std::atomic<bool> m_stop{false};
    bool m_sinkGone = false;

    bool m_havePointer = false;
    int m_pointerX = 0;
    int m_pointerY = 0;
    unsigned m_buttons = 0;

    std::mutex m_endMutex; // guards m_ended
    std::condition_variable m_endChanged;
    bool m_ended = false;
};

bool CFlareboxHook::CState::Open()
{
    m_wakeFd.Reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!m_wakeFd.IsValid())
        return false;
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(m_connection))
        return false;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0)
        return false;
    m_root = screens.data->root;

    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(m_connection, &xcb_damage_id);
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(m_connection, &xcb_xfixes_id);
    if (damage == nullptr || !damage->present || xfixes == nullptr || !xfixes->present)
        return false;
    // Both extensions must be told the version the client speaks before use.
    ReplyPtr<xcb_xfixes_query_version_reply_t> xfixesVersion(
        xcb_xfixes_query_version_reply(m_connection, xcb_xfixes_query_version(m_connection, 2, 0), nullptr));
    ReplyPtr<xcb_damage_query_version_reply_t> damageVersion(
        xcb_damage_query_version_reply(m_connection, xcb_damage_query_version(m_connection, 1, 1), nullptr));
    if (!xfixesVersion || xfixesVersion->major_version < 2 || !damageVersion)
        return false;
    m_damageEventBase = damage->first_event;

    m_region = xcb_generate_id(m_connection);
    if (!Checked(m_connection, xcb_xfixes_create_region_checked(m_connection, m_region, 0, nullptr)))
        return false;
    m_damage = xcb_generate_id(m_connection);
    return Checked(m_connection,
                   xcb_damage_create_checked(m_connection, m_damage, m_root, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY));
}

void CFlareboxHook::CState::Run()
{
    using Clock = std::chrono::steady_clock;
    const int xFd = xcb_get_file_descriptor(m_connection);
    auto nextPoll = Clock::now();
    auto lastChange = nextPoll;
    while (!m_stop && !m_sinkGone) {
        if (!HandleEvents())
            break;
        const auto now = Clock::now();
        if (now >= nextPoll) {
            if (PollPointer())
                lastChange = now;
            // Each poll is a round trip to the server: a pointer that has
            // been still for a while is looked at less often.
            const bool still = now - lastChange >= std::chrono::milliseconds(FLAREBOX_POINTER_STILL_AFTER_MS);
            nextPoll =
                now + std::chrono::milliseconds(still ? FLAREBOX_POINTER_IDLE_POLL_MS : FLAREBOX_POINTER_POLL_MS);
        }
        if (xcb_connection_has_error(m_connection))
            break;
        const auto waitMs = std::chrono::ceil<std::chrono::milliseconds>(nextPoll - std::chrono::steady_clock::now());
        pollfd entries[2] = {{xFd, POLLIN, 0}, {m_wakeFd.Get(), POLLIN, 0}};
        if (::poll(entries, 2, static_cast<int>(std::max<std::int64_t>(waitMs.count(), 0))) < 0 && errno != EINTR)
            break;
    }
    if (!xcb_connection_has_error(m_connection)) {
        xcb_damage_destroy(m_connection, m_damage);
        xcb_xfixes_destroy_region(m_connection, m_region);
        xcb_flush(m_connection);
    }
    MarkEnded();
}

bool CFlareboxHook::CState::HandleEvents()
{
    bool damaged = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        if ((event->response_type & 0x7F) == m_damageEventBase + XCB_DAMAGE_NOTIFY)
            damaged = true;
        std::free(event);
    }
    if (damaged)
        PostDamage();
    return !xcb_connection_has_error(m_connection);
}

void CFlareboxHook::CState::PostDamage()
{
    // Taking the damage out into the region resets the report level, so the
    // next drawing notifies again; everything drawn up to now comes out as
    // the region's rectangles.
    xcb_damage_subtract(m_connection, m_damage, XCB_NONE, m_region);
    ReplyPtr<xcb_xfixes_fetch_region_reply_t> region(
        xcb_xfixes_fetch_region_reply(m_connection, xcb_xfixes_fetch_region(m_connection, m_region), nullptr));
    if (!region)
        return;
    const xcb_rectangle_t* rects = xcb_xfixes_fetch_region_rectangles(region.get());
    const int count = xcb_xfixes_fetch_region_rectangles_length(region.get());
    for (int i = 0; i < count && !m_sinkGone; ++i) {
        const xcb_rectangle_t& rect = rects[i];
        const WPARAM topLeft = FlareboxPackPoint(rect.x, rect.y);
        const LPARAM bottomRight = static_cast<LPARAM>(
            FlareboxPackPoint(std::int64_t{rect.x} + rect.width, std::int64_t{rect.y} + rect.height));
        m_sinkGone = !Post(m_messages.drawRect, topLeft, bottomRight);
    }
}

bool CFlareboxHook::CState::PollPointer()
{
    ReplyPtr<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr));
    if (!pointer)
        return false;
    const unsigned buttons = (pointer->mask >> X_BUTTON_SHIFT) & BUTTON_BITS;
    if (m_havePointer && pointer->root_x == m_pointerX && pointer->root_y == m_pointerY && buttons == m_buttons)
        return false;
    m_havePointer = true;
    m_pointerX = pointer->root_x;
    m_pointerY = pointer->root_y;
    m_buttons = buttons;
    m_sinkGone = !Post(m_messages.mouse, buttons, static_cast<LPARAM>(FlareboxPackPoint(m_pointerX, m_pointerY)));
    return true;
}

std::unique_ptr<CFlareboxHook> CFlareboxHook::Start(HWND sink, const SMessages& messages)
{
    auto state = std::make_shared<CState>(sink, messages);
    if (sink == nullptr || !state->Open())
        return nullptr;
    std::thread thread;
    try {
        thread = std::thread([state] { state->Run(); });
    } catch (const std::system_error&) {
        return nullptr;
    }
    return std::unique_ptr<CFlareboxHook>(new CFlareboxHook(std::move(state), std::move(thread)));
}

CFlareboxHook::CFlareboxHook(std::shared_ptr<CState> state, std::thread thread)
    : m_state(std::move(state)), m_thread(std::move(thread))
{
}

CFlareboxHook::~CFlareboxHook()
{
    Stop();
}

bool CFlareboxHook::Stop(std::chrono::milliseconds bound)
{
    if (!m_state)
        return true;
    m_state->RequestStop();
    const bool ended = m_state->WaitEnded(bound);
    if (ended)
        m_thread.join();
    else
        m_thread.detach(); // it keeps its own share of the state
    m_state.reset();
    return ended;
}
