#include "bench/glimpse_capture/ShmReader.h"

#include <xcb/shm.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

CShmReader::~CShmReader()
{
    if (m_connection != nullptr) {
        if (m_segment != 0)
            xcb_shm_detach(m_connection, m_segment);
        xcb_disconnect(m_connection);
    }
    if (m_data != nullptr)
        shmdt(m_data);
}

bool CShmReader::Open()
{
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(m_connection) != 0)
        return false;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    m_root = screens.data->root;
    m_width = screens.data->width_in_pixels;
    m_height = screens.data->height_in_pixels;
    m_size = static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 4;
    m_shmId = shmget(IPC_PRIVATE, m_size, IPC_CREAT | 0600);
    if (m_shmId < 0)
        return false;
    m_data = static_cast<std::uint8_t*>(shmat(m_shmId, nullptr, 0));
    if (m_data == reinterpret_cast<std::uint8_t*>(-1)) {
        m_data = nullptr;
        return false;
    }
    m_segment = xcb_generate_id(m_connection);
    std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
        xcb_request_check(m_connection, xcb_shm_attach_checked(m_connection, m_segment, m_shmId, 0)), &std::free);
    shmctl(m_shmId, IPC_RMID, nullptr);
    if (error) {
        m_segment = 0;
        return false;
    }
    return true;
}

bool CShmReader::Read()
{
    std::unique_ptr<xcb_shm_get_image_reply_t, decltype(&std::free)> reply(
        xcb_shm_get_image_reply(m_connection,
                                xcb_shm_get_image(m_connection, m_root, 0, 0, static_cast<std::uint16_t>(m_width),
                                                  static_cast<std::uint16_t>(m_height), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP,
                                                  m_segment, 0),
                                nullptr),
        &std::free);
    return reply != nullptr;
}

bool CShmReader::ReadWithGetImage()
{
    // In strips, as the capture's own fallback reads (a whole 1080p screen
    // is above the core request limit without BIG-REQUESTS).
    constexpr int STRIP_ROWS = 256;
    for (int top = 0; top < m_height; top += STRIP_ROWS) {
        const int rows = std::min(STRIP_ROWS, m_height - top);
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
            xcb_get_image_reply(m_connection,
                                xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, 0,
                                              static_cast<std::int16_t>(top), static_cast<std::uint16_t>(m_width),
                                              static_cast<std::uint16_t>(rows), ~0u),
                                nullptr),
            &std::free);
        if (!reply)
            return false;
    }
    return true;
}
