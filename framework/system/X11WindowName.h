#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct xcb_connection_t;

// Reads the name of an X window the way the suite shows window names: the
// EWMH _NET_WM_NAME (UTF-8) when the window has one, else the ICCCM WM_NAME,
// whose Latin-1 form is converted and whose compound text beyond ASCII is left
// empty. The result is UTF-8, cut to a number of characters without splitting
// one. Everything that shows or compares window names (the desktop watcher,
// the capture control's window titles) reads them here.
//
// The reader belongs to the thread that uses the connection; it makes
// requests and waits for their replies, and never closes the connection.
class CX11WindowName
{
public:
    static constexpr std::size_t MAX_CHARACTERS = 255;

    // Interns the atoms the reading needs.
    explicit CX11WindowName(xcb_connection_t* connection);

    // The window's name, at most maxCharacters characters; empty when the
    // window has none or is gone.
    std::string Read(std::uint32_t window, std::size_t maxCharacters = MAX_CHARACTERS) const;

    // The first maxCharacters characters of a UTF-8 text.
    static std::string LimitCharacters(const std::string& text, std::size_t maxCharacters);

private:
    std::string ReadProperty(std::uint32_t window, std::uint32_t property, std::uint32_t* type) const;

    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_netWmNameAtom = 0;
    std::uint32_t m_utf8StringAtom = 0;
};
