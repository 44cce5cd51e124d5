#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Cuts a byte stream from a peer into stream records by the length field of
// their headers (u32 at 8), in one reassembly buffer of fixed size. Bytes are
// received straight into FreeSpace() and counted in with Commit. A length
// below the header size or above the buffer's capacity can never frame a
// record: Next() then reports Broken and the stream cannot go on.
//
// Framing only: the caller checks each record with CRecordView.
class CRecordFramer
{
public:
    static constexpr std::size_t DEFAULT_CAPACITY = 393216;

    enum class Status
    {
        Record,   // record holds the next whole record
        NeedMore, // wait for more bytes
        Broken,   // a length that no record can have
    };

    struct Result
    {
        Status status = Status::NeedMore;
        std::span<const std::uint8_t> record;
    };

    explicit CRecordFramer(std::size_t capacity = DEFAULT_CAPACITY);

    // The free part of the buffer behind the bytes not yet framed. It is
    // compacted first, so it is empty only when the buffer holds a whole
    // buffer's worth of an unfinished record (which Next() reports Broken).
    std::span<std::uint8_t> FreeSpace();
    void Commit(std::size_t count);
    // The next record; the returned span stays valid until the next
    // FreeSpace call.
    Result Next();
    std::size_t Pending() const { return m_write - m_read; }

private:
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_read = 0;
    std::size_t m_write = 0;
};
