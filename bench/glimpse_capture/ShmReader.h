#pragma once

#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>

// A whole-screen read of the default screen into one MIT-SHM segment, with
// nothing else: the floor every capture pays.
class CShmReader
{
public:
    CShmReader() = default;
    ~CShmReader();
    CShmReader(const CShmReader&) = delete;
    CShmReader& operator=(const CShmReader&) = delete;

    // False without a display or MIT-SHM.
    bool Open();
    bool Read();
    // A plain GetImage of the whole screen, without the segment.
    bool ReadWithGetImage();

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const std::uint8_t* Data() const { return m_data; }
    std::size_t Size() const { return m_size; }

private:
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    int m_width = 0;
    int m_height = 0;
    std::size_t m_size = 0;
    std::uint32_t m_segment = 0;
    int m_shmId = -1;
    std::uint8_t* m_data = nullptr;
};
