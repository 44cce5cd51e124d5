#include "leafer/server/ByteRange.h"

#include "leafer/server/WebRequest.h"

#include "framework/system/AsciiText.h"

#include <limits>
#include <optional>

namespace {

// The optional white space around the parts of a header value.
std::string_view TrimBlanks(std::string_view text)
{
    return CAsciiText::Trim(text, " \t");
}

// A non-empty run of decimal digits that fits in int64_t.
std::optional<int64_t> ParseDecimal(std::string_view digits)
{
    if (digits.empty())
        return std::nullopt;
    int64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        int digit = c - '0';
        if (value > (std::numeric_limits<int64_t>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

} // namespace

void CByteRange::ParseHeader(std::string_view value, CWebRequest& request)
{
    request.m_rangeMalformed = true;
    value = TrimBlanks(value);
    size_t equals = value.find('=');
    if (equals == std::string_view::npos || !CAsciiText::EqualsNoCase(TrimBlanks(value.substr(0, equals)), "bytes"))
        return;
    std::string_view spec = value.substr(equals + 1);
    spec = TrimBlanks(spec.substr(0, spec.find(','))); // only the first range is served
    size_t dash = spec.find('-');
    if (dash == std::string_view::npos)
        return;
    std::string_view first = TrimBlanks(spec.substr(0, dash));
    std::string_view last = TrimBlanks(spec.substr(dash + 1));
    std::optional<int64_t> start = ParseDecimal(first);
    std::optional<int64_t> end = ParseDecimal(last);
    if ((!first.empty() && !start) || (!last.empty() && !end) || (!start && !end))
        return;
    if (start && end && *end < *start)
        return;
    request.m_rangeStartGiven = start.has_value();
    request.m_rangeStart = start.value_or(-1);
    request.m_rangeEndGiven = end.has_value();
    request.m_rangeEnd = end.value_or(-1);
    request.m_rangeMalformed = false;
}

CByteRange CByteRange::Resolve(const CWebRequest& request, int64_t fileSize, std::string_view lastModified)
{
    const CByteRange whole(false, 0, fileSize);
    if (request.m_rangeMalformed || fileSize <= 0 || (!request.m_rangeStartGiven && !request.m_rangeEndGiven))
        return whole;
    // No entity tags are given out, so an entity tag never matches.
    if (request.HasHeader("if-range") && (lastModified.empty() || request.Header("if-range") != lastModified))
        return whole;
    if (!request.m_rangeStartGiven) {
        // Suffix range: the last N bytes; "bytes=-0" asks for nothing.
        int64_t length = std::min(request.m_rangeEnd, fileSize);
        if (length <= 0)
            return whole;
        return CByteRange(true, fileSize - length, length);
    }
    int64_t start = request.m_rangeStart;
    if (start >= fileSize)
        return whole;
    int64_t last = request.m_rangeEndGiven ? std::min(request.m_rangeEnd, fileSize - 1) : fileSize - 1;
    return CByteRange(true, start, last - start + 1);
}
