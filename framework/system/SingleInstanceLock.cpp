#include "framework/system/SingleInstanceLock.h"

#include "framework/system/Path.h"
#include "framework/system/PrivateTempFolder.h"

#include <glog/logging.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>

std::optional<CSingleInstanceLock> CSingleInstanceLock::TryAcquire(const std::string& name)
{
    if (!CPath::IsSafeFileName(name))
        return std::nullopt;
    std::optional<std::string> folder = CPrivateTempFolder::Get();
    if (!folder) {
        LOG(WARNING) << "Single instance: no private runtime folder for the lock " << name;
        return std::nullopt;
    }
    const std::string path = CPath::Join(*folder, name + ".lock");
    CUniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd.IsValid()) {
        LOG(WARNING) << "Single instance: cannot open " << path << ", errno " << errno;
        return std::nullopt;
    }
    int result = 0;
    do
        result = ::flock(fd.Get(), LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result != 0)
        return std::nullopt;
    return CSingleInstanceLock(std::move(fd));
}
