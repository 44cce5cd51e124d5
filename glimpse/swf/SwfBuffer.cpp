#include "glimpse/swf/SwfBuffer.h"

#include "glimpse/swf/SwfTrace.h"

#include <cstring>

namespace {

constexpr size_t INITIAL_CAPACITY = 1024;

} // namespace

SwfBuffer::SwfBuffer()
{
    m_bytes.reserve(INITIAL_CAPACITY);
}

void SwfBuffer::WriteBits(uint32_t value, int count)
{
    if (count <= 0)
        return;
    if (count > 32) {
        SwfTrace("WriteBits: %d bits requested\n", count);
        count = 32;
    }
    if (count < 32 && (value >> count) != 0)
        SwfTrace("WriteBits: %u does not fit in %d bits\n", value, count);
    for (int bit = count - 1; bit >= 0; --bit) {
        m_freeBits -= 1;
        m_pending |= static_cast<uint8_t>(((value >> bit) & 1u) << m_freeBits);
        if (m_freeBits == 0) {
            m_bytes.push_back(m_pending);
            m_pending = 0;
            m_freeBits = 8;
        }
    }
}

void SwfBuffer::WriteSignedBits(int32_t value, int count)
{
    if (count <= 0)
        return;
    if (count < 32) {
        int64_t limit = int64_t{1} << (count - 1);
        if (value < -limit || value >= limit)
            SwfTrace("WriteSignedBits: %d does not fit in %d bits\n", value, count);
    }
    uint32_t mask = count >= 32 ? 0xFFFFFFFFu : ((1u << count) - 1);
    WriteBits(static_cast<uint32_t>(value) & mask, count);
}

void SwfBuffer::WriteU8(uint8_t value)
{
    if (IsAligned()) {
        m_bytes.push_back(value);
        return;
    }
    WriteBits(value, 8);
}

void SwfBuffer::WriteU16(uint16_t value)
{
    WriteU8(static_cast<uint8_t>(value & 0xFF));
    WriteU8(static_cast<uint8_t>(value >> 8));
}

void SwfBuffer::WriteU32(uint32_t value)
{
    WriteU16(static_cast<uint16_t>(value & 0xFFFF));
    WriteU16(static_cast<uint16_t>(value >> 16));
}

void SwfBuffer::WriteBytes(const void* data, size_t length)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (IsAligned()) {
        m_bytes.insert(m_bytes.end(), bytes, bytes + length);
        return;
    }
    for (size_t i = 0; i < length; ++i)
        WriteBits(bytes[i], 8);
}

void SwfBuffer::WriteString(std::string_view text, Termination termination)
{
    WriteBytes(text.data(), text.size());
    if (termination == Termination::Nul)
        WriteU8(0);
}

void SwfBuffer::Align()
{
    if (IsAligned())
        return;
    m_bytes.push_back(m_pending);
    m_pending = 0;
    m_freeBits = 8;
}

size_t SwfBuffer::AppendRef(const uint8_t* data, size_t length)
{
    Align();
    if (length > 0) {
        m_chunks.push_back({m_bytes.size(), data, length});
        m_chunkBytes += length;
    }
    return m_chunks.size();
}

void SwfBuffer::AppendBuffer(const SwfBuffer& other)
{
    Align();
    if (!other.IsAligned())
        SwfTrace("AppendBuffer: %d pending bits left behind\n", 8 - other.m_freeBits);
    size_t base = m_bytes.size();
    m_bytes.insert(m_bytes.end(), other.m_bytes.begin(), other.m_bytes.end());
    for (const Chunk& chunk : other.m_chunks)
        m_chunks.push_back({base + chunk.position, chunk.data, chunk.length});
    m_chunkBytes += other.m_chunkBytes;
}

size_t SwfBuffer::Size() const
{
    return m_bytes.size() + m_chunkBytes;
}

void SwfBuffer::CopyTo(uint8_t* memory) const
{
    size_t copied = 0;
    for (const Chunk& chunk : m_chunks) {
        std::memcpy(memory, m_bytes.data() + copied, chunk.position - copied);
        memory += chunk.position - copied;
        copied = chunk.position;
        std::memcpy(memory, chunk.data, chunk.length);
        memory += chunk.length;
    }
    if (m_bytes.size() > copied)
        std::memcpy(memory, m_bytes.data() + copied, m_bytes.size() - copied);
}

std::vector<uint8_t> SwfBuffer::ToBytes() const
{
    std::vector<uint8_t> bytes(Size());
    if (!bytes.empty())
        CopyTo(bytes.data());
    return bytes;
}

std::string SwfBuffer::ToString() const
{
    std::string bytes(Size(), '\0');
    if (!bytes.empty())
        CopyTo(reinterpret_cast<uint8_t*>(bytes.data()));
    return bytes;
}
