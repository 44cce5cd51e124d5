#pragma once

#include <cstdint>
#include <string_view>

class CWebRequest;

// The part of a file a reply sends. A satisfiable range gives a partial
// reply (206 with Content-Range); a malformed or unsatisfiable one gives the
// whole file with 200, which RFC 9110 allows and old players expect.
class CByteRange
{
public:
    // Reads the first range of a Range header value into the request's
    // range fields; anything unusable marks the range malformed.
    static void ParseHeader(std::string_view value, CWebRequest& request);

    // The bytes to send of a file of fileSize bytes for this request.
    // lastModified is the file's Last-Modified text: a range sent with
    // If-Range is served only when If-Range names exactly that date (the
    // client's part is of this version of the file), else the whole file.
    static CByteRange Resolve(const CWebRequest& request, int64_t fileSize, std::string_view lastModified = {});

    bool IsPartial() const { return m_partial; }
    int64_t Start() const { return m_start; }
    int64_t Count() const { return m_count; }
    int64_t Last() const { return m_start + m_count - 1; }

private:
    CByteRange(bool partial, int64_t start, int64_t count) : m_partial(partial), m_start(start), m_count(count) {}

    bool m_partial;
    int64_t m_start;
    int64_t m_count;
};
