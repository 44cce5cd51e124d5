#pragma once

#include "framework/system/UniqueFd.h"

#include <optional>
#include <string>

// A lock that one process of the user holds at a time, by name: an flock on
// "<name>.lock" in the user's private runtime folder. The kernel releases it
// when the holder ends, however it ends, so a crash never leaves it taken.
// The descriptor is close-on-exec, so programs the holder starts do not
// inherit the lock.
class CSingleInstanceLock
{
public:
    // Takes the lock without waiting; nothing when another process holds it
    // (or the folder or name is unusable: the name must be a plain file name).
    static std::optional<CSingleInstanceLock> TryAcquire(const std::string& name);

    CSingleInstanceLock(CSingleInstanceLock&&) noexcept = default;
    CSingleInstanceLock& operator=(CSingleInstanceLock&&) noexcept = default;

    // Releases the lock at once (otherwise the destructor does).
    void Release() { m_fd.Reset(); }

private:
    explicit CSingleInstanceLock(CUniqueFd fd) : m_fd(std::move(fd)) {}

    CUniqueFd m_fd;
};
