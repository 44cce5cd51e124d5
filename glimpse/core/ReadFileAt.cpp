#include "glimpse/core/ReadFileAt.h"

#include "glimpse/core/vncLog.h"

#include <sys/types.h>

namespace {

constexpr int LOG_ERROR_LEVEL = 1;

} // namespace

int ReadFileAt(void* buffer, std::FILE* file, std::int64_t position, std::int64_t count)
{
    if (!buffer || !file || position < 0 || count < 0)
        return 1;
    if (fseeko(file, static_cast<off_t>(position), SEEK_SET) != 0) {
        g_vncLog.Print(LOG_ERROR_LEVEL, "ReadFileAt: cannot position the file at %lld\n",
                       static_cast<long long>(position));
        return 1;
    }
    // The first byte tells whether the position lies inside the file; it is
    // the first byte of the data.
    const int first = std::fgetc(file);
    if (first == EOF) {
        g_vncLog.Print(LOG_ERROR_LEVEL, "ReadFileAt: start position %lld out of range\n",
                       static_cast<long long>(position));
        return 1;
    }
    if (count == 0)
        return 0;
    auto* bytes = static_cast<unsigned char*>(buffer);
    bytes[0] = static_cast<unsigned char>(first);
    const auto rest = static_cast<std::size_t>(count - 1);
    const std::size_t read = std::fread(bytes + 1, 1, rest, file);
    if (read != rest) {
        g_vncLog.Print(LOG_ERROR_LEVEL, "ReadFileAt: short read, %zu of %lld bytes at %lld\n", read + 1,
                       static_cast<long long>(count), static_cast<long long>(position));
        return 1;
    }
    return 0;
}
