#include "framework/system/X11WindowName.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Names are capped well above 255 characters of UTF-8; what a client stores
// beyond that is never read.
constexpr std::uint32_t MAX_NAME_WORDS = 1024;

std::uint32_t InternAtom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (reply == nullptr)
        return XCB_ATOM_NONE;
    const std::uint32_t atom = reply->atom;
    std::free(reply);
    return atom;
}

std::string Latin1ToUtf8(const std::string& text)
{
    std::string utf8;
    for (unsigned char byte : text) {
        if (byte < 0x80) {
            utf8.push_back(static_cast<char>(byte));
            continue;
        }
        utf8.push_back(static_cast<char>(0xc0 | (byte >> 6)));
        utf8.push_back(static_cast<char>(0x80 | (byte & 0x3f)));
    }
    return utf8;
}

bool IsAscii(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

CX11WindowName::CX11WindowName(xcb_connection_t* connection)
    : m_connection(connection), m_netWmNameAtom(InternAtom(connection, "_NET_WM_NAME")),
      m_utf8StringAtom(InternAtom(connection, "UTF8_STRING"))
{
}

std::string CX11WindowName::LimitCharacters(const std::string& text, std::size_t maxCharacters)
{
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xc0) == 0x80)
            continue;
        if (characters == maxCharacters)
            return text.substr(0, i);
        ++characters;
    }
    return text;
}

std::string CX11WindowName::ReadProperty(std::uint32_t window, std::uint32_t property, std::uint32_t* type) const
{
    *type = XCB_ATOM_NONE;
    xcb_get_property_cookie_t cookie =
        xcb_get_property(m_connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, MAX_NAME_WORDS);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(m_connection, cookie, nullptr);
    std::string value;
    if (reply == nullptr)
        return value;
    if (reply->format == 8) {
        value.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                     static_cast<std::size_t>(xcb_get_property_value_length(reply)));
        *type = reply->type;
    }
    std::free(reply);
    return value;
}

std::string CX11WindowName::Read(std::uint32_t window, std::size_t maxCharacters) const
{
    std::uint32_t type = XCB_ATOM_NONE;
    std::string name = ReadProperty(window, m_netWmNameAtom, &type);
    if (type == m_utf8StringAtom && !name.empty())
        return LimitCharacters(name, maxCharacters);
    name = ReadProperty(window, XCB_ATOM_WM_NAME, &type);
    if (type == XCB_ATOM_STRING)
        name = Latin1ToUtf8(name);
    else if (type != m_utf8StringAtom && !IsAscii(name))
        name.clear(); // compound text beyond ASCII: not decoded
    return LimitCharacters(name, maxCharacters);
}
