#pragma once

#include "publishing/HttpTransport.h"

#include <string_view>

// A request body over bytes held by the caller, with its own read cursor.
// The bytes must outlive the request.
class CMemoryBody : public IRequestBody
{
public:
    explicit CMemoryBody(std::string_view bytes) : m_bytes(bytes) {}

    std::uint64_t Length() const override { return m_bytes.size(); }
    std::size_t Read(char* buffer, std::size_t size) override;

private:
    std::string_view m_bytes;
    std::size_t m_position = 0;
};
