#include "publishing/MemoryBody.h"

#include <algorithm>
#include <cstring>

std::size_t CMemoryBody::Read(char* buffer, std::size_t size)
{
    std::size_t count = std::min(size, m_bytes.size() - m_position);
    if (count > 0)
        std::memcpy(buffer, m_bytes.data() + m_position, count);
    m_position += count;
    return count;
}
