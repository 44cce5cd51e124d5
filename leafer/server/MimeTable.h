#pragma once

#include <string>
#include <string_view>

// Content types by lower-cased file extension (with its dot). Unknown
// extensions are served as text/plain, as the course server always did.
class CMimeTable
{
public:
    static std::string ContentTypeFor(std::string_view lowerExtension);
};
