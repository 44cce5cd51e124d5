#include "media/X11PrimaryScreen.h"

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

struct ConnectionClose
{
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
struct ReplyFree
{
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using ReplyPtr = std::unique_ptr<T, ReplyFree>;

bool QueryPrimaryCrtc(xcb_connection_t* connection, xcb_window_t root, CX11PrimaryScreen::Rect& rect)
{
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_randr_id);
    if (!extension || !extension->present)
        return false;
    ReplyPtr<xcb_randr_get_output_primary_reply_t> primary(
        xcb_randr_get_output_primary_reply(connection, xcb_randr_get_output_primary(connection, root), nullptr));
    if (!primary || primary->output == XCB_NONE)
        return false;
    ReplyPtr<xcb_randr_get_output_info_reply_t> output(xcb_randr_get_output_info_reply(
        connection, xcb_randr_get_output_info(connection, primary->output, XCB_CURRENT_TIME), nullptr));
    if (!output || output->crtc == XCB_NONE)
        return false;
    ReplyPtr<xcb_randr_get_crtc_info_reply_t> crtc(xcb_randr_get_crtc_info_reply(
        connection, xcb_randr_get_crtc_info(connection, output->crtc, XCB_CURRENT_TIME), nullptr));
    if (!crtc || crtc->width == 0 || crtc->height == 0)
        return false;
    rect = {crtc->x, crtc->y, crtc->width, crtc->height};
    return true;
}

} // namespace

bool CX11PrimaryScreen::Query(const std::string& display, Rect& rect)
{
    int screenNumber = 0;
    std::unique_ptr<xcb_connection_t, ConnectionClose> connection(
        xcb_connect(display.empty() ? nullptr : display.c_str(), &screenNumber));
    if (!connection || xcb_connection_has_error(connection.get()))
        return false;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0)
        return false;
    const xcb_screen_t* screen = screens.data;
    if (QueryPrimaryCrtc(connection.get(), screen->root, rect))
        return true;
    rect = {0, 0, screen->width_in_pixels, screen->height_in_pixels};
    return true;
}
