#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// The password that grants a viewer remote control. Both the render's
// password and a request's 64-byte field are taken up to their first NUL, at
// most 64 bytes, zero-filled, and compared in constant time. The bytes are
// wiped by Wipe and by the destructor; they are never logged.
class CControlPassword
{
public:
    static constexpr std::size_t SIZE = 64;

    explicit CControlPassword(std::string_view password);
    ~CControlPassword();
    CControlPassword(const CControlPassword&) = delete;
    CControlPassword& operator=(const CControlPassword&) = delete;

    bool IsEmpty() const { return m_bytes[0] == 0; }
    // field: the request's password field as the peer sent it. Nothing
    // matches a wiped password.
    bool Matches(std::span<const std::uint8_t> field) const;
    void Wipe();

private:
    std::array<std::uint8_t, SIZE> m_bytes{};
    bool m_wiped = false;
};
