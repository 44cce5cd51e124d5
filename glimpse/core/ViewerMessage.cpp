#include "glimpse/core/ViewerMessage.h"

#include "glimpse/core/LittleEndian.h"

#include <algorithm>

PointerEventFields ViewerMessage::Pointer() const
{
    if (bytes.size() < POINTER_EVENT_SIZE)
        return {};
    return PointerEventFields{ReadLe16(bytes.data(), 4), ReadLe16(bytes.data(), 6), ReadLe16(bytes.data(), 8)};
}

KeyEventFields ViewerMessage::Key() const
{
    if (bytes.size() < KEY_EVENT_SIZE)
        return {};
    return KeyEventFields{ReadLe16(bytes.data(), 4) != 0, ReadLe16(bytes.data(), 6)};
}

ConnectRequestFields ViewerMessage::Connect() const
{
    if (bytes.size() < CONNECT_REQUEST_SIZE)
        return {};
    return ConnectRequestFields{bytes.subspan(CONNECT_PASSWORD_OFFSET, CONNECT_PASSWORD_SIZE),
                                ReadLe32(bytes.data(), CONNECT_COURSE_TYPE_OFFSET)};
}

std::size_t MinimumViewerMessageSize(std::uint16_t type)
{
    switch (static_cast<ClientMessageType>(type)) {
    case ClientMessageType::PointerEvent:
        return POINTER_EVENT_SIZE;
    case ClientMessageType::KeyEvent:
        return KEY_EVENT_SIZE;
    case ClientMessageType::ConnectRequest:
        return CONNECT_REQUEST_SIZE;
    default:
        return CLIENT_HEADER_SIZE;
    }
}

ViewerFrame FrameViewerMessage(std::span<const std::uint8_t> available)
{
    ViewerFrame frame;
    if (available.size() < CLIENT_HEADER_SIZE)
        return frame;
    const std::uint16_t type = ReadLe16(available.data(), 0);
    const std::size_t length = ReadLe16(available.data(), 2);
    if (length < MinimumViewerMessageSize(type) || length > MAX_CLIENT_MESSAGE_SIZE) {
        frame.status = ViewerFrameStatus::Bad;
        return frame;
    }
    if (available.size() < length)
        return frame;
    frame.status = ViewerFrameStatus::Complete;
    frame.message = ViewerMessage{type, available.first(length)};
    return frame;
}

namespace {

std::vector<std::uint8_t> MakeMessage(ClientMessageType type, std::size_t size)
{
    std::vector<std::uint8_t> message(size, 0);
    WriteLe16(message.data(), 0, static_cast<std::uint16_t>(type));
    WriteLe16(message.data(), 2, static_cast<std::uint16_t>(size));
    return message;
}

} // namespace

std::vector<std::uint8_t> MakePointerEvent(const PointerEventFields& fields)
{
    std::vector<std::uint8_t> message = MakeMessage(ClientMessageType::PointerEvent, POINTER_EVENT_SIZE);
    WriteLe16(message.data(), 4, fields.buttons);
    WriteLe16(message.data(), 6, fields.x);
    WriteLe16(message.data(), 8, fields.y);
    return message;
}

std::vector<std::uint8_t> MakeKeyEvent(bool down, std::uint16_t keysym)
{
    std::vector<std::uint8_t> message = MakeMessage(ClientMessageType::KeyEvent, KEY_EVENT_SIZE);
    WriteLe16(message.data(), 4, down ? 1 : 0);
    WriteLe16(message.data(), 6, keysym);
    return message;
}

std::vector<std::uint8_t> MakeConnectRequest(std::string_view password, std::uint32_t courseType)
{
    std::vector<std::uint8_t> message = MakeMessage(ClientMessageType::ConnectRequest, CONNECT_REQUEST_SIZE);
    const std::size_t count = std::min(password.size(), CONNECT_PASSWORD_SIZE);
    std::copy_n(password.begin(), count, message.begin() + CONNECT_PASSWORD_OFFSET);
    WriteLe32(message.data(), CONNECT_COURSE_TYPE_OFFSET, courseType);
    return message;
}

std::vector<std::uint8_t> MakeBodilessMessage(ClientMessageType type)
{
    return MakeMessage(type, CLIENT_HEADER_SIZE);
}
