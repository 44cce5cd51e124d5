#pragma once

#include "framework/system/Registry.h"

#include <string>

// What the registry remembers of a component library that regsvr
// registered: its full path, size and modification time, one record per
// file name under RECORDS_KEY. A host that registers its companion libraries
// on every start skips a library whose record still names the same file,
// unchanged; a record whose file moved, grew, shrank or was touched since is
// not current, so such a library is registered again.
class CComLibraryRecord
{
public:
    static constexpr const char* RECORDS_KEY = "HKEY_CURRENT_USER\\Software\\Tavro\\RegisteredLibraries";

    // Records the library at path (resolved to its real path) as registered
    // now; false when the file cannot be read or the registry not written.
    static bool Record(const std::string& path, CRegistry registry = CRegistry());
    // Drops the record of path's file name when it names that library.
    static bool Forget(const std::string& path, CRegistry registry = CRegistry());
    // True when the record of path's file name names that library with the
    // size and modification time the file has now.
    static bool IsCurrent(const std::string& path, const CRegistry& registry = CRegistry());
};
