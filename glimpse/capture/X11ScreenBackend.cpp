#include "glimpse/capture/X11ScreenBackend.h"

#include "glimpse/capture/XcbReply.h"

#include "framework/system/X11WindowName.h"

#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <vector>

namespace {

// GetImage replies are fetched in strips of at most this many bytes, so a
// read never makes xcb hold a whole large screen at once.
constexpr std::size_t GET_IMAGE_STRIP_BYTES = 4 << 20;
// Pointer images larger than this on either side are not taken.
constexpr int MAX_CURSOR_SIDE = 1024;

// Shift and maximum of one colour mask; false when the mask is empty, not
// contiguous or wider than 16 bits.
bool MaskField(std::uint32_t mask, std::uint16_t& max, std::uint8_t& shift)
{
    if (mask == 0)
        return false;
    const int trailing = std::countr_zero(mask);
    const std::uint32_t field = mask >> trailing;
    if ((field & (field + 1)) != 0 || field > 0xFFFF)
        return false;
    max = static_cast<std::uint16_t>(field);
    shift = static_cast<std::uint8_t>(trailing);
    return true;
}

bool IsLocalConnection(xcb_connection_t* connection)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(xcb_get_file_descriptor(connection), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return false;
    return address.ss_family == AF_UNIX;
}

const xcb_visualtype_t* FindVisual(const xcb_screen_t* screen, xcb_visualid_t id)
{
    for (xcb_depth_iterator_t depths = xcb_screen_allowed_depths_iterator(screen); depths.rem > 0;
         xcb_depth_next(&depths)) {
        for (xcb_visualtype_iterator_t visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0;
             xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == id)
                return visuals.data;
        }
    }
    return nullptr;
}

} // namespace

CX11ScreenBackend::CX11ScreenBackend(EScreenReadPath path, std::string display)
    : m_path(path), m_display(std::move(display))
{
}

CX11ScreenBackend::~CX11ScreenBackend()
{
    Close();
}

EScreenOpen CX11ScreenBackend::Open(SScreenInfo& info)
{
    Close();
    int screenNumber = 0;
    m_connection = xcb_connect(m_display.empty() ? nullptr : m_display.c_str(), &screenNumber);
    if (xcb_connection_has_error(m_connection)) {
        Close();
        return EScreenOpen::NoDisplay;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0) {
        Close();
        return EScreenOpen::NoDisplay;
    }
    m_root = screens.data->root;
    m_rootWidth = screens.data->width_in_pixels;
    m_rootHeight = screens.data->height_in_pixels;

    const EScreenOpen layout = ReadLayout(info);
    if (layout != EScreenOpen::Opened) {
        Close();
        return layout;
    }
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(m_connection, &xcb_xfixes_id);
    if (xfixes != nullptr && xfixes->present) {
        XcbReply<xcb_xfixes_query_version_reply_t> version(
            xcb_xfixes_query_version_reply(m_connection, xcb_xfixes_query_version(m_connection, 4, 0), nullptr));
        m_haveXfixes = version != nullptr;
    }
    FindPrimaryMonitor();
    info.width = m_width;
    info.height = m_height;
    info.originX = m_originX;
    info.originY = m_originY;
    if (m_path == EScreenReadPath::SharedMemoryFirst)
        AttachSharedMemory();
    WatchDisplayChanges();
    m_activeWindowAtom = Atom("_NET_ACTIVE_WINDOW");
    m_frameExtentsAtom = Atom("_NET_FRAME_EXTENTS");
    m_wmStateAtom = Atom("WM_STATE");
    m_windowName = std::make_unique<CX11WindowName>(m_connection);
    xcb_flush(m_connection);
    return EScreenOpen::Opened;
}

EScreenOpen CX11ScreenBackend::ReadLayout(SScreenInfo& info)
{
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup); it.rem > 0; xcb_screen_next(&it)) {
        if (it.data->root == m_root)
            screen = it.data;
    }
    const xcb_visualtype_t* visual = FindVisual(screen, screen->root_visual);
    if (visual == nullptr)
        return EScreenOpen::UnknownLayout;
    if (visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR && visual->_class != XCB_VISUAL_CLASS_DIRECT_COLOR)
        return EScreenOpen::Palette;

    m_xBitsPerPixel = 0;
    for (xcb_format_iterator_t formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem > 0;
         xcb_format_next(&formats)) {
        if (formats.data->depth == screen->root_depth) {
            m_xBitsPerPixel = formats.data->bits_per_pixel;
            m_scanlinePad = formats.data->scanline_pad;
        }
    }
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return EScreenOpen::UnknownLayout;
    if (m_xBitsPerPixel != 16 && m_xBitsPerPixel != 24 && m_xBitsPerPixel != 32)
        return EScreenOpen::UnknownLayout;
    if (m_scanlinePad != 8 && m_scanlinePad != 16 && m_scanlinePad != 32)
        return EScreenOpen::UnknownLayout;
    // 24-bit pixmaps are expanded to 32 bits in the screen buffer.
    const int bitsPerPixel = m_xBitsPerPixel == 16 ? 16 : 32;
    PixelFormat format;
    format.bitsPerPixel = static_cast<std::uint8_t>(bitsPerPixel);
    format.depth = static_cast<std::uint8_t>(bitsPerPixel);
    format.bigEndian = 1;
    format.trueColour = 1;
    if (!MaskField(visual->red_mask, format.redMax, format.redShift) ||
        !MaskField(visual->green_mask, format.greenMax, format.greenShift) ||
        !MaskField(visual->blue_mask, format.blueMax, format.blueShift))
        return EScreenOpen::UnknownLayout;
    const std::uint64_t allMasks = std::uint64_t{visual->red_mask} | visual->green_mask | visual->blue_mask;
    if (allMasks >> std::min(m_xBitsPerPixel, bitsPerPixel) != 0)
        return EScreenOpen::UnknownLayout;
    m_bytesPerPixel = bitsPerPixel / 8;
    info.format = format;
    return EScreenOpen::Opened;
}

void CX11ScreenBackend::FindPrimaryMonitor()
{
    m_originX = 0;
    m_originY = 0;
    m_width = m_rootWidth;
    m_height = m_rootHeight;
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(m_connection, &xcb_randr_id);
    m_haveRandr = randr != nullptr && randr->present;
    if (!m_haveRandr)
        return;
    m_randrEventBase = randr->first_event;
    XcbReply<xcb_randr_query_version_reply_t> version(
        xcb_randr_query_version_reply(m_connection, xcb_randr_query_version(m_connection, 1, 3), nullptr));
    if (!version || (version->major_version == 1 && version->minor_version < 3))
        return;
    XcbReply<xcb_randr_get_output_primary_reply_t> primary(
        xcb_randr_get_output_primary_reply(m_connection, xcb_randr_get_output_primary(m_connection, m_root), nullptr));
    if (!primary || primary->output == XCB_NONE)
        return;
    XcbReply<xcb_randr_get_output_info_reply_t> output(xcb_randr_get_output_info_reply(
        m_connection, xcb_randr_get_output_info(m_connection, primary->output, XCB_CURRENT_TIME), nullptr));
    if (!output || output->crtc == XCB_NONE)
        return;
    XcbReply<xcb_randr_get_crtc_info_reply_t> crtc(xcb_randr_get_crtc_info_reply(
        m_connection, xcb_randr_get_crtc_info(m_connection, output->crtc, XCB_CURRENT_TIME), nullptr));
    if (!crtc || crtc->width == 0 || crtc->height == 0)
        return;
    // A monitor reaching past the root window is cut to it.
    const ScreenRect monitor{std::max(0, int{crtc->x}), std::max(0, int{crtc->y}),
                             std::min(m_rootWidth, crtc->x + crtc->width),
                             std::min(m_rootHeight, crtc->y + crtc->height)};
    if (monitor.IsEmpty())
        return;
    m_originX = monitor.left;
    m_originY = monitor.top;
    m_width = monitor.Width();
    m_height = monitor.Height();
}

std::size_t CX11ScreenBackend::XStride(int width) const
{
    const std::size_t bits = static_cast<std::size_t>(width) * static_cast<std::size_t>(m_xBitsPerPixel);
    const std::size_t pad = static_cast<std::size_t>(m_scanlinePad);
    return (bits + pad - 1) / pad * pad / 8;
}

void CX11ScreenBackend::AttachSharedMemory()
{
    // A remote server would attach a segment of its own machine with the
    // same number, or none: shared memory is for local connections only.
    if (!IsLocalConnection(m_connection))
        return;
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(m_connection, &xcb_shm_id);
    if (shm == nullptr || !shm->present)
        return;
    XcbReply<xcb_shm_query_version_reply_t> version(
        xcb_shm_query_version_reply(m_connection, xcb_shm_query_version(m_connection), nullptr));
    if (!version)
        return;
    const std::size_t size = XStride(m_width) * static_cast<std::size_t>(m_height);
    const int id = ::shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (id < 0)
        return;
    void* address = ::shmat(id, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        ::shmctl(id, IPC_RMID, nullptr);
        return;
    }
    const xcb_shm_seg_t segment = xcb_generate_id(m_connection);
    XcbReply<xcb_generic_error_t> error(xcb_request_check(
        m_connection, xcb_shm_attach_checked(m_connection, segment, static_cast<std::uint32_t>(id), 0)));
    // Removed at once: the segment lives only while this process and the
    // server have it attached.
    ::shmctl(id, IPC_RMID, nullptr);
    if (error) {
        ::shmdt(address);
        return;
    }
    m_shmSegment = segment;
    m_shmAddress = address;
    m_shmSize = size;
}

void CX11ScreenBackend::DetachSharedMemory()
{
    if (m_shmAddress == nullptr)
        return;
    if (m_connection != nullptr && !xcb_connection_has_error(m_connection)) {
        XcbReply<xcb_generic_error_t> error(
            xcb_request_check(m_connection, xcb_shm_detach_checked(m_connection, m_shmSegment)));
    }
    ::shmdt(m_shmAddress);
    m_shmAddress = nullptr;
    m_shmSegment = 0;
    m_shmSize = 0;
}

void CX11ScreenBackend::WatchDisplayChanges()
{
    if (m_haveRandr) {
        xcb_randr_select_input(m_connection, m_root, XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE);
        return;
    }
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
}

void CX11ScreenBackend::Close()
{
    DetachSharedMemory();
    m_windowName.reset();
    if (m_connection != nullptr)
        xcb_disconnect(m_connection);
    m_connection = nullptr;
}

void CX11ScreenBackend::ResetScreenSaver()
{
    if (m_connection == nullptr)
        return;
    xcb_force_screen_saver(m_connection, XCB_SCREEN_SAVER_RESET);
    xcb_flush(m_connection);
}

bool CX11ScreenBackend::Readable(const ScreenRect& rect, std::span<const std::uint8_t> screen) const
{
    if (m_connection == nullptr || rect.IsEmpty() || rect.left < 0 || rect.top < 0 || rect.right > m_width ||
        rect.bottom > m_height)
        return false;
    const std::size_t needed = static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) *
                               static_cast<std::size_t>(m_bytesPerPixel);
    return screen.size() >= needed;
}

bool CX11ScreenBackend::ReadRect(const ScreenRect& rect, std::span<std::uint8_t> screen)
{
    if (!Readable(rect, screen))
        return false;
    if (m_shmAddress != nullptr)
        return ReadThroughSharedMemory(rect, screen);
    return ReadThroughGetImage(rect, screen);
}

bool CX11ScreenBackend::ReadThroughSharedMemory(const ScreenRect& rect, std::span<std::uint8_t> screen)
{
    const xcb_shm_get_image_cookie_t cookie =
        xcb_shm_get_image(m_connection, m_root, static_cast<std::int16_t>(rect.left + m_originX),
                          static_cast<std::int16_t>(rect.top + m_originY), static_cast<std::uint16_t>(rect.Width()),
                          static_cast<std::uint16_t>(rect.Height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, m_shmSegment, 0);
    XcbReply<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(m_connection, cookie, nullptr));
    if (!reply)
        return false;
    const std::size_t stride = XStride(rect.Width());
    if (stride * static_cast<std::size_t>(rect.Height()) > m_shmSize)
        return false;
    CopyRows(static_cast<const std::uint8_t*>(m_shmAddress), stride, rect, rect.Height(), screen);
    return true;
}

bool CX11ScreenBackend::ReadRects(std::span<const ScreenRect> rects, std::span<std::uint8_t> screen)
{
    if (m_shmAddress == nullptr || rects.size() < 2)
        return IScreenBackend::ReadRects(rects, screen);
    struct SPending
    {
        xcb_shm_get_image_cookie_t cookie;
        ScreenRect rect;
        std::size_t offset;
    };
    std::vector<SPending> pending;
    pending.reserve(rects.size());
    bool all = true;
    std::size_t used = 0;
    const auto collect = [&] {
        for (const SPending& read : pending) {
            XcbReply<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(m_connection, read.cookie, nullptr));
            if (!reply) {
                all = false;
                continue;
            }
            CopyRows(static_cast<const std::uint8_t*>(m_shmAddress) + read.offset, XStride(read.rect.Width()),
                     read.rect, read.rect.Height(), screen);
        }
        pending.clear();
        used = 0;
    };
    for (const ScreenRect& rect : rects) {
        const std::size_t size = XStride(rect.Width()) * static_cast<std::size_t>(rect.Height());
        if (!Readable(rect, screen) || size > m_shmSize) {
            all = false;
            continue;
        }
        if (used + size > m_shmSize)
            collect();
        pending.push_back(
            {xcb_shm_get_image(m_connection, m_root, static_cast<std::int16_t>(rect.left + m_originX),
                               static_cast<std::int16_t>(rect.top + m_originY),
                               static_cast<std::uint16_t>(rect.Width()), static_cast<std::uint16_t>(rect.Height()), ~0u,
                               XCB_IMAGE_FORMAT_Z_PIXMAP, m_shmSegment, static_cast<std::uint32_t>(used)),
             rect, used});
        used += size;
    }
    collect();
    return all;
}

bool CX11ScreenBackend::ReadThroughGetImage(const ScreenRect& rect, std::span<std::uint8_t> screen)
{
    const std::size_t stride = XStride(rect.Width());
    const int stripRows = static_cast<int>(std::max<std::size_t>(1, GET_IMAGE_STRIP_BYTES / stride));
    for (int top = rect.top; top < rect.bottom; top += stripRows) {
        const int rows = std::min(stripRows, rect.bottom - top);
        const xcb_get_image_cookie_t cookie =
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root,
                          static_cast<std::int16_t>(rect.left + m_originX), static_cast<std::int16_t>(top + m_originY),
                          static_cast<std::uint16_t>(rect.Width()), static_cast<std::uint16_t>(rows), ~0u);
        XcbReply<xcb_get_image_reply_t> reply(xcb_get_image_reply(m_connection, cookie, nullptr));
        if (!reply)
            return false;
        const int length = xcb_get_image_data_length(reply.get());
        if (length < 0 || static_cast<std::size_t>(length) < stride * static_cast<std::size_t>(rows))
            return false;
        const ScreenRect strip{rect.left, top, rect.right, top + rows};
        CopyRows(xcb_get_image_data(reply.get()), stride, strip, rows, screen);
    }
    return true;
}

void CX11ScreenBackend::CopyRows(const std::uint8_t* data, std::size_t xStride, const ScreenRect& rect, int rows,
                                 std::span<std::uint8_t> screen) const
{
    const std::size_t pixelBytes = static_cast<std::size_t>(m_bytesPerPixel);
    const std::size_t screenStride = static_cast<std::size_t>(m_width) * pixelBytes;
    const std::size_t width = static_cast<std::size_t>(rect.Width());
    for (int row = 0; row < rows; ++row) {
        const std::uint8_t* source = data + static_cast<std::size_t>(row) * xStride;
        std::uint8_t* target = screen.data() + static_cast<std::size_t>(rect.top + row) * screenStride +
                               static_cast<std::size_t>(rect.left) * pixelBytes;
        if (m_xBitsPerPixel != 24) {
            std::memcpy(target, source, width * pixelBytes);
            continue;
        }
        for (std::size_t x = 0; x < width; ++x) {
            target[x * 4] = source[x * 3];
            target[x * 4 + 1] = source[x * 3 + 1];
            target[x * 4 + 2] = source[x * 3 + 2];
            target[x * 4 + 3] = 0;
        }
    }
}

bool CX11ScreenBackend::QueryPointer(SPointerState& pointer)
{
    if (m_connection == nullptr)
        return false;
    XcbReply<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr));
    if (!reply)
        return false;
    pointer.x = reply->root_x - m_originX;
    pointer.y = reply->root_y - m_originY;
    // Button1..Button5 sit in bits 8..12 of the X mask.
    pointer.buttons = (reply->mask >> 8) & 0x1F;
    return true;
}

bool CX11ScreenBackend::GetCursorImage(SCursorImage& image)
{
    if (m_connection == nullptr || !m_haveXfixes)
        return false;
    XcbReply<xcb_xfixes_get_cursor_image_reply_t> reply(
        xcb_xfixes_get_cursor_image_reply(m_connection, xcb_xfixes_get_cursor_image(m_connection), nullptr));
    if (!reply || reply->width == 0 || reply->height == 0 || reply->width > MAX_CURSOR_SIDE ||
        reply->height > MAX_CURSOR_SIDE)
        return false;
    const int count = xcb_xfixes_get_cursor_image_cursor_image_length(reply.get());
    if (count != int{reply->width} * reply->height)
        return false;
    const std::uint32_t* pixels = xcb_xfixes_get_cursor_image_cursor_image(reply.get());
    image.serial = reply->cursor_serial;
    image.width = reply->width;
    image.height = reply->height;
    image.hotX = reply->xhot;
    image.hotY = reply->yhot;
    image.argb.assign(pixels, pixels + count);
    return true;
}

std::uint32_t CX11ScreenBackend::Atom(const char* name)
{
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : std::uint32_t{XCB_ATOM_NONE};
}

std::uint32_t CX11ScreenBackend::ActiveWindow()
{
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, m_root, m_activeWindowAtom, XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) < 4)
        return XCB_NONE;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
}

std::uint32_t CX11ScreenBackend::TopLevelOf(std::uint32_t window)
{
    // Bounded: a window tree is never deeper than this in practice.
    for (int depth = 0; depth < 64 && window != XCB_NONE && window != m_root; ++depth) {
        XcbReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
        if (!tree)
            return XCB_NONE;
        if (tree->parent == m_root)
            return window;
        window = tree->parent;
    }
    return XCB_NONE;
}

bool CX11ScreenBackend::WindowRect(std::uint32_t window, ScreenRect& rect)
{
    XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
    XcbReply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr));
    if (!geometry || !origin)
        return false;
    int left = origin->dst_x;
    int top = origin->dst_y;
    int right = left + geometry->width;
    int bottom = top + geometry->height;
    // The window manager's frame belongs to the window, as it does on the
    // platform the capture was designed for.
    XcbReply<xcb_get_property_reply_t> extents(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, m_frameExtentsAtom, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    if (extents && extents->format == 32 && xcb_get_property_value_length(extents.get()) >= 16) {
        const auto* frame = static_cast<const std::uint32_t*>(xcb_get_property_value(extents.get()));
        const auto side = [](std::uint32_t value) { return static_cast<int>(std::min<std::uint32_t>(value, 4096)); };
        left -= side(frame[0]);
        right += side(frame[1]);
        top -= side(frame[2]);
        bottom += side(frame[3]);
    }
    rect = {left - m_originX, top - m_originY, right - m_originX, bottom - m_originY};
    return true;
}

bool CX11ScreenBackend::GetForegroundWindow(SForegroundWindow& window)
{
    if (m_connection == nullptr)
        return false;
    std::uint32_t active = ActiveWindow();
    if (active == XCB_NONE) {
        // No EWMH window manager: the top-level window of the input focus.
        XcbReply<xcb_get_input_focus_reply_t> focus(
            xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        if (!focus || focus->focus == XCB_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT)
            return false;
        active = TopLevelOf(focus->focus);
    }
    if (active == XCB_NONE || active == m_root)
        return false;
    if (!WindowRect(active, window.rect))
        return false;
    window.title = m_windowName->Read(active);
    return true;
}

bool CX11ScreenBackend::GetWindowRect(std::uint32_t window, ScreenRect& rect)
{
    if (m_connection == nullptr || window == XCB_NONE)
        return false;
    return WindowRect(window, rect);
}

bool CX11ScreenBackend::HasWmState(std::uint32_t window)
{
    XcbReply<xcb_get_property_reply_t> state(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, m_wmStateAtom, XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
        nullptr));
    return state && state->type != XCB_ATOM_NONE;
}

std::string CX11ScreenBackend::ClassNameOf(std::uint32_t window)
{
    // WM_CLASS holds the instance name and the class name, each ended by NUL.
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64), nullptr));
    if (!reply || reply->format != 8)
        return {};
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
    const std::string value(bytes, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
    const std::size_t end = value.find('\0');
    if (end == std::string::npos)
        return {};
    const std::string className = value.substr(end + 1, value.find('\0', end + 1) - end - 1);
    return CX11WindowName::LimitCharacters(className, CX11WindowName::MAX_CHARACTERS);
}

bool CX11ScreenBackend::GetWindowUnderPointer(SPointedWindow& found)
{
    if (m_connection == nullptr)
        return false;
    std::uint32_t window = m_root;
    std::uint32_t topLevel = XCB_NONE;
    std::uint32_t client = XCB_NONE;
    // Bounded: a window tree is never deeper than this in practice.
    for (int depth = 0; depth < 64 && client == XCB_NONE; ++depth) {
        XcbReply<xcb_query_pointer_reply_t> pointer(
            xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, window), nullptr));
        if (!pointer || !pointer->same_screen || pointer->child == XCB_NONE)
            break;
        window = pointer->child;
        if (topLevel == XCB_NONE)
            topLevel = window;
        if (HasWmState(window))
            client = window;
    }
    if (client == XCB_NONE)
        client = topLevel;
    return client != XCB_NONE && DescribeWindow(client, found);
}

bool CX11ScreenBackend::DescribeWindow(std::uint32_t window, SPointedWindow& described)
{
    if (m_connection == nullptr || window == XCB_NONE)
        return false;
    XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
    if (!attributes)
        return false;
    described.window = window;
    described.title = m_windowName->Read(window);
    described.className = ClassNameOf(window);
    return true;
}

int CX11ScreenBackend::EventDescriptor() const
{
    return m_connection == nullptr ? -1 : xcb_get_file_descriptor(m_connection);
}

bool CX11ScreenBackend::TakeDisplayChange()
{
    if (m_connection == nullptr)
        return false;
    bool changed = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        const std::uint8_t type = event->response_type & 0x7F;
        if (m_haveRandr && type == m_randrEventBase + XCB_RANDR_SCREEN_CHANGE_NOTIFY)
            changed = true;
        else if (!m_haveRandr && type == XCB_CONFIGURE_NOTIFY &&
                 reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window == m_root)
            changed = true;
        std::free(event);
    }
    // A broken connection counts as a change: reopening finds out whether
    // the display is still there.
    return changed || xcb_connection_has_error(m_connection) != 0;
}
