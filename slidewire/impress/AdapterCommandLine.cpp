#include "slidewire/impress/AdapterCommandLine.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

std::optional<std::string> CAdapterCommandLine::Presentation(const std::vector<std::string>& arguments,
                                                             std::string* error)
{
    if (arguments.size() != 1) {
        *error = "slidewire-impress: one presentation file is expected";
        return std::nullopt;
    }
    const std::string& file = arguments[0];
    if (file.empty() || file[0] == '-') {
        // An option the office would take for its own; a file with such a
        // name is given as "./-name".
        *error = "slidewire-impress: unknown option " + file;
        return std::nullopt;
    }
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        *error = "slidewire-impress: " + file + ": " + std::strerror(errno);
        return std::nullopt;
    }
    struct stat status
    {
    };
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    ::close(fd);
    if (!regular) {
        *error = "slidewire-impress: " + file + ": not a file";
        return std::nullopt;
    }
    std::error_code ignored;
    return std::filesystem::absolute(file, ignored).lexically_normal().string();
}
