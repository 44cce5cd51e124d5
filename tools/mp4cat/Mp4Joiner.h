#pragma once

#include <string>
#include <vector>

// Joins MP4 files of identical streams end to end without re-encoding: each
// part's packets follow the end of the one before. The result is written to
// a temporary file beside the output, index at the front, and renamed over
// the output only when everything succeeded.
class CMp4Joiner
{
public:
    // parts in order; the output is never one of the parts' paths unless it
    // is the first part.
    bool Join(const std::vector<std::string>& parts, const std::string& output);

    const std::string& ErrorText() const { return m_error; }

private:
    bool Fail(std::string text);

    std::string m_error;
};
