#pragma once

#include <string>
#include <string_view>

// Path texts of the suite: POSIX paths with "/" as the only separator. Every
// path the programs build goes through these helpers, so no module glues
// separators by hand.
class CPath
{
public:
    static constexpr char SEPARATOR = '/';

    // base + "/" + name, with exactly one separator between them. An empty
    // base gives name; an empty name gives base.
    static std::string Join(std::string_view base, std::string_view name);

    template <typename... Names>
    static std::string Join(std::string_view base, std::string_view name, Names... more)
    {
        return Join(Join(base, name), more...);
    }

    // The text after the last separator, ignoring one trailing separator
    // ("/a/b/" gives "b"); the whole text when it holds none.
    static std::string LastComponent(std::string_view path);

    // The text before the last component, without a trailing separator
    // ("/a/b" gives "/a", "/a" gives "/", "a" gives "").
    static std::string Parent(std::string_view path);

    static std::string WithTrailingSeparator(std::string_view path);

    // Removes trailing separators, but keeps the root "/" whole.
    static std::string WithoutTrailingSeparator(std::string_view path);

    // A name with its last extension removed ("1.5" gives "1", "a.b.c" gives
    // "a.b"); a leading dot alone is not an extension.
    static std::string StripExtension(std::string_view name);

    // True when name can be used as one component of a path that the program
    // builds from outside input: not empty, not "." or "..", no separator, no
    // backslash and no control character.
    static bool IsSafeFileName(std::string_view name);
};
