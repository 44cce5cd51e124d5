#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The output of one tag body or of a whole SWF file: bytes and bit fields
// written most significant bit first, plus by-reference chunks of bulk data
// (compressed bitmaps, JPEG data) that are copied only when the buffer is
// finally flattened.
//
// NOTE: a chunk added with AppendRef is not copied. Its data must stay alive
// and unchanged until the buffer (and every buffer it was appended to) has been
// flattened with CopyTo or ToBytes.
class SwfBuffer
{
public:
    enum class Termination
    {
        None,
        Nul
    };

    SwfBuffer();

    // Writes the low `count` bits of value (0 to 32), most significant first.
    // A value wider than `count` bits is truncated to its low bits.
    void WriteBits(uint32_t value, int count);
    // Two's complement form of value in `count` bits; truncated when it does
    // not fit.
    void WriteSignedBits(int32_t value, int count);

    // Little-endian integers through the bit writer: not aligned by themselves.
    void WriteU8(uint8_t value);
    void WriteU16(uint16_t value);
    void WriteU32(uint32_t value);
    void WriteBytes(const void* data, size_t length);
    // The bytes of text, followed by one 0 byte with Termination::Nul.
    void WriteString(std::string_view text, Termination termination);

    // Completes a partial byte with 0 bits.
    void Align();
    bool IsAligned() const { return m_freeBits == 8; }

    // Adds `length` bytes at data as a chunk after everything written so far
    // (the buffer is aligned first). Returns the number of chunks.
    size_t AppendRef(const uint8_t* data, size_t length);
    // Appends the complete bytes and the chunks of other.
    void AppendBuffer(const SwfBuffer& other);

    // Complete bytes plus the lengths of the chunks.
    size_t Size() const;
    // Copies Size() bytes, chunks in their places, to memory.
    void CopyTo(uint8_t* memory) const;
    std::vector<uint8_t> ToBytes() const;
    std::string ToString() const;

private:
    struct Chunk
    {
        size_t position;
        const uint8_t* data;
        size_t length;
    };

    std::vector<uint8_t> m_bytes;
    std::vector<Chunk> m_chunks;
    size_t m_chunkBytes = 0;
    uint8_t m_pending = 0;
    int m_freeBits = 8;
};
