#include "glimpse/outputs/ControlPassword.h"

#include <algorithm>
#include <string.h>

namespace {

using Normalised = std::array<std::uint8_t, CControlPassword::SIZE>;

Normalised Normalise(std::span<const std::uint8_t> bytes)
{
    Normalised normalised{};
    const std::size_t limit = std::min(bytes.size(), normalised.size());
    for (std::size_t i = 0; i < limit && bytes[i] != 0; ++i)
        normalised[i] = bytes[i];
    return normalised;
}

} // namespace

CControlPassword::CControlPassword(std::string_view password)
    : m_bytes(Normalise(std::span(reinterpret_cast<const std::uint8_t*>(password.data()), password.size())))
{
}

CControlPassword::~CControlPassword()
{
    Wipe();
}

bool CControlPassword::Matches(std::span<const std::uint8_t> field) const
{
    Normalised offered = Normalise(field);
    std::uint8_t difference = 0;
    for (std::size_t i = 0; i < SIZE; ++i)
        difference |= static_cast<std::uint8_t>(offered[i] ^ m_bytes[i]);
    explicit_bzero(offered.data(), offered.size());
    return difference == 0 && !m_wiped;
}

void CControlPassword::Wipe()
{
    m_wiped = true;
    explicit_bzero(m_bytes.data(), m_bytes.size());
}
