#include "framework/system/IpcFrame.h"

#include <cstring>

namespace {

class CWriter
{
public:
    template <typename T>
    void Put(T value)
    {
        char raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        m_bytes.append(raw, sizeof(T));
    }

    std::string Take() { return std::move(m_bytes); }
    void Append(std::string_view bytes) { m_bytes.append(bytes); }

private:
    std::string m_bytes;
};

class CReader
{
public:
    explicit CReader(std::string_view bytes) : m_bytes(bytes) {}

    template <typename T>
    T Get()
    {
        T value{};
        std::memcpy(&value, m_bytes.data() + m_offset, sizeof(T));
        m_offset += sizeof(T);
        return value;
    }

    std::string_view Rest() const { return m_bytes.substr(m_offset); }

private:
    std::string_view m_bytes;
    std::size_t m_offset = 0;
};

} // namespace

std::optional<std::string> CIpcFrame::EncodeRequest(const IpcRequest& request)
{
    if (request.Payload.size() > MAX_PAYLOAD_BYTES)
        return std::nullopt;
    CWriter writer;
    writer.Put<std::uint32_t>(REQUEST_MAGIC);
    writer.Put<std::uint16_t>(VERSION);
    writer.Put<std::uint16_t>(static_cast<std::uint16_t>(request.Kind));
    writer.Put<std::uint32_t>(request.Message);
    writer.Put<std::uint32_t>(0);
    writer.Put<std::uint64_t>(request.WParam);
    writer.Put<std::int64_t>(request.LParam);
    writer.Put<std::uint64_t>(request.DwData);
    writer.Put<std::uint32_t>(static_cast<std::uint32_t>(request.Payload.size()));
    writer.Append(request.Payload);
    return writer.Take();
}

std::optional<IpcRequest> CIpcFrame::DecodeRequest(std::string_view bytes)
{
    if (bytes.size() < HEADER_BYTES || bytes.size() > MAX_REQUEST_BYTES)
        return std::nullopt;
    CReader reader(bytes);
    if (reader.Get<std::uint32_t>() != REQUEST_MAGIC || reader.Get<std::uint16_t>() != VERSION)
        return std::nullopt;
    const auto kind = reader.Get<std::uint16_t>();
    if (kind != static_cast<std::uint16_t>(IpcRequest::EKind::Send) &&
        kind != static_cast<std::uint16_t>(IpcRequest::EKind::Post))
        return std::nullopt;

    IpcRequest request;
    request.Kind = static_cast<IpcRequest::EKind>(kind);
    request.Message = reader.Get<std::uint32_t>();
    reader.Get<std::uint32_t>();
    request.WParam = reader.Get<std::uint64_t>();
    request.LParam = reader.Get<std::int64_t>();
    request.DwData = reader.Get<std::uint64_t>();
    const auto length = reader.Get<std::uint32_t>();
    std::string_view payload = reader.Rest();
    if (length != payload.size())
        return std::nullopt;
    if (length != 0 && request.Message != WM_COPYDATA)
        return std::nullopt;
    request.Payload.assign(payload);
    return request;
}

std::string CIpcFrame::EncodeReply(const IpcReply& reply)
{
    CWriter writer;
    writer.Put<std::uint32_t>(REPLY_MAGIC);
    writer.Put<std::uint32_t>(0);
    writer.Put<std::int64_t>(reply.Result);
    return writer.Take();
}

std::optional<IpcReply> CIpcFrame::DecodeReply(std::string_view bytes)
{
    if (bytes.size() != REPLY_BYTES)
        return std::nullopt;
    CReader reader(bytes);
    if (reader.Get<std::uint32_t>() != REPLY_MAGIC)
        return std::nullopt;
    reader.Get<std::uint32_t>();
    return IpcReply{reader.Get<std::int64_t>()};
}
