#include "media/X11ScreenThumbnailer.h"

#include "media/X11PrimaryScreen.h"

#include <glog/logging.h>

#include <QImage>
#include <QString>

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

} // namespace

bool CX11ScreenThumbnailer::CaptureScreenThumb(const std::string& path)
{
    LOG(INFO) << "CaptureScreenThumb";
    CX11PrimaryScreen::Rect rect;
    if (!CX11PrimaryScreen::Query({}, rect))
        return false;
    std::unique_ptr<xcb_connection_t, ConnectionClose> connection(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(connection.get()))
        return false;
    const xcb_setup_t* setup = xcb_get_setup(connection.get());
    const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    if (!screen || (screen->root_depth != 24 && screen->root_depth != 32))
        return false;

    xcb_get_image_cookie_t cookie = xcb_get_image(
        connection.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, static_cast<int16_t>(rect.x),
        static_cast<int16_t>(rect.y), static_cast<uint16_t>(rect.width), static_cast<uint16_t>(rect.height), ~0u);
    std::unique_ptr<xcb_get_image_reply_t, ReplyFree> reply(xcb_get_image_reply(connection.get(), cookie, nullptr));
    if (!reply)
        return false;
    const int bytes = xcb_get_image_data_length(reply.get());
    const qsizetype stride = static_cast<qsizetype>(rect.width) * 4;
    if (bytes < stride * rect.height)
        return false;

    // 24-bit X visuals deliver 32-bit pixels, blue first: QImage's RGB32.
    QImage screenImage(xcb_get_image_data(reply.get()), rect.width, rect.height, stride, QImage::Format_RGB32);
    QImage thumb = screenImage.scaled(THUMB_WIDTH, THUMB_HEIGHT, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return thumb.save(QString::fromStdString(path), "JPG", JPEG_QUALITY);
}
