#pragma once

#include "leafer/server/FileDescriptor.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The reply a handler builds: status, header lines and a body that is either
// text in memory or a slice of an open file (read block by block as the server sends it).
// "Date" and "Content-Length" are added by the server itself.
class CWebReply
{
public:
    void AddHeader(std::string_view name, std::string_view value) { m_headers.emplace_back(name, value); }
    void SetTextBody(std::string body) { m_body = std::move(body); }
    void SetFileBody(CFileDescriptor file, int64_t offset, int64_t count)
    {
        m_file = std::move(file);
        m_fileOffset = offset;
        m_fileCount = count;
    }

    int m_status = 200;
    std::vector<std::pair<std::string, std::string>> m_headers;
    std::string m_body;
    CFileDescriptor m_file;
    int64_t m_fileOffset = 0;
    int64_t m_fileCount = 0;
};
