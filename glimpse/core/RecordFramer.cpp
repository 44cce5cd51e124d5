#include "glimpse/core/RecordFramer.h"

#include "glimpse/core/LittleEndian.h"
#include "glimpse/core/StreamRecord.h"

#include <algorithm>

CRecordFramer::CRecordFramer(std::size_t capacity) : m_buffer(std::max(capacity, RECORD_HEADER_SIZE)) {}

std::span<std::uint8_t> CRecordFramer::FreeSpace()
{
    if (m_read > 0) {
        std::copy(m_buffer.begin() + static_cast<std::ptrdiff_t>(m_read),
                  m_buffer.begin() + static_cast<std::ptrdiff_t>(m_write), m_buffer.begin());
        m_write -= m_read;
        m_read = 0;
    }
    return std::span<std::uint8_t>(m_buffer).subspan(m_write);
}

void CRecordFramer::Commit(std::size_t count)
{
    m_write = std::min(m_buffer.size(), m_write + count);
}

CRecordFramer::Result CRecordFramer::Next()
{
    const std::size_t pending = Pending();
    if (pending < RECORD_HEADER_SIZE)
        return {};
    const std::uint8_t* start = m_buffer.data() + m_read;
    const std::size_t length = ReadLe32(start, 8);
    if (length < RECORD_HEADER_SIZE || length > m_buffer.size())
        return Result{Status::Broken, {}};
    if (length > pending)
        return {};
    m_read += length;
    return Result{Status::Record, std::span<const std::uint8_t>(start, length)};
}
