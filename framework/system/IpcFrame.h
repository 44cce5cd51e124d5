#pragma once

#include "framework/system/MessageTypes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// One window message on the wire between two programs of the suite: a fixed
// header {magic, version, kind, message, wParam, lParam, dwData, length}
// followed by length payload bytes (only WM_COPYDATA carries any). Both ends
// run on the same machine, so numbers travel in host byte order. Decoding
// checks every field against the limits before anything is used.
struct IpcRequest
{
    enum class EKind : std::uint16_t
    {
        Send = 1, // the sender waits for an IpcReply
        Post = 2, // one-way
    };

    EKind Kind = EKind::Post;
    UINT Message = 0;
    std::uint64_t WParam = 0;
    std::int64_t LParam = 0;
    std::uint64_t DwData = 0;
    std::string Payload;
};

// The answer to a sent request: the receiver's LRESULT.
struct IpcReply
{
    std::int64_t Result = 0;
};

class CIpcFrame
{
public:
    static constexpr std::uint32_t REQUEST_MAGIC = 0x50495654; // "TVIP"
    static constexpr std::uint32_t REPLY_MAGIC = 0x52495654;   // "TVIR"
    static constexpr std::uint16_t VERSION = 1;
    static constexpr std::size_t HEADER_BYTES = 44;
    static constexpr std::size_t REPLY_BYTES = 16;
    // Largest WM_COPYDATA payload one message may carry.
    static constexpr std::size_t MAX_PAYLOAD_BYTES = 64 * 1024;
    static constexpr std::size_t MAX_REQUEST_BYTES = HEADER_BYTES + MAX_PAYLOAD_BYTES;

    // Empty when the payload is larger than MAX_PAYLOAD_BYTES.
    static std::optional<std::string> EncodeRequest(const IpcRequest& request);

    // Empty for anything but one well-formed request: wrong magic or version,
    // unknown kind, a length that disagrees with the bytes received, a payload
    // over the limit, or a payload on a message other than WM_COPYDATA.
    static std::optional<IpcRequest> DecodeRequest(std::string_view bytes);

    static std::string EncodeReply(const IpcReply& reply);
    static std::optional<IpcReply> DecodeReply(std::string_view bytes);
};
