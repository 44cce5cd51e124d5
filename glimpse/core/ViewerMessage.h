#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// The messages a viewer sends to the TCP render: a 4-byte little-endian
// header {u16 type, u16 total length} and a body whose size the type fixes.
enum class ClientMessageType : std::uint16_t
{
    PointerEvent = 1,    // u16 buttons, u16 x, u16 y, 2 bytes unused
    KeyEvent = 2,        // u16 down, u16 keysym
    Reserved = 3,        // ignored
    ConnectRequest = 4,  // char[64] password, u32 course type at 68
    KeyFrameRequest = 5, // no body
    FeedBack = 6,        // no body
};

constexpr std::size_t CLIENT_HEADER_SIZE = 4;
constexpr std::size_t POINTER_EVENT_SIZE = 12;
constexpr std::size_t KEY_EVENT_SIZE = 8;
constexpr std::size_t CONNECT_REQUEST_SIZE = 72;
constexpr std::size_t CONNECT_PASSWORD_OFFSET = 4;
constexpr std::size_t CONNECT_PASSWORD_SIZE = 64;
constexpr std::size_t CONNECT_COURSE_TYPE_OFFSET = 68;
// No viewer message is longer than the connect request.
constexpr std::size_t MAX_CLIENT_MESSAGE_SIZE = CONNECT_REQUEST_SIZE;

// Pointer buttons of a PointerEvent.
constexpr std::uint16_t POINTER_BUTTON_LEFT = 0x01;
constexpr std::uint16_t POINTER_BUTTON_MIDDLE = 0x02;
constexpr std::uint16_t POINTER_BUTTON_RIGHT = 0x04;
constexpr std::uint16_t POINTER_WHEEL_AWAY = 0x08;
constexpr std::uint16_t POINTER_WHEEL_TOWARD = 0x10;

struct PointerEventFields
{
    std::uint16_t buttons = 0;
    std::uint16_t x = 0;
    std::uint16_t y = 0;

    bool operator==(const PointerEventFields&) const = default;
};

struct KeyEventFields
{
    bool down = false;
    std::uint16_t keysym = 0;
};

struct ConnectRequestFields
{
    std::span<const std::uint8_t> password; // the 64-byte field as sent
    std::uint32_t courseType = 0;
};

// One framed viewer message; the typed fields are read from its bytes.
struct ViewerMessage
{
    std::uint16_t type = 0;
    std::span<const std::uint8_t> bytes; // exactly the message's length

    PointerEventFields Pointer() const;
    KeyEventFields Key() const;
    ConnectRequestFields Connect() const;
};

enum class ViewerFrameStatus
{
    Complete, // message and length are set
    NeedMore, // the message is not complete yet
    Bad,      // no message can be read here: the viewer is closed
};

struct ViewerFrame
{
    ViewerFrameStatus status = ViewerFrameStatus::NeedMore;
    ViewerMessage message;
};

// Frames the next viewer message at the start of available. A length field
// below 4, above MAX_CLIENT_MESSAGE_SIZE or below the size its type needs is
// Bad (before the whole message has arrived, so a bad header never waits).
ViewerFrame FrameViewerMessage(std::span<const std::uint8_t> available);
// The size a message of this type needs at least: its fixed size, 4 for
// types without a body and for unknown types.
std::size_t MinimumViewerMessageSize(std::uint16_t type);

// Builders of whole messages, as a viewer sends them.
std::vector<std::uint8_t> MakePointerEvent(const PointerEventFields& fields);
std::vector<std::uint8_t> MakeKeyEvent(bool down, std::uint16_t keysym);
// password: up to 64 bytes are copied, the rest of the field stays 0.
std::vector<std::uint8_t> MakeConnectRequest(std::string_view password, std::uint32_t courseType);
std::vector<std::uint8_t> MakeBodilessMessage(ClientMessageType type);
