#include "glimpse/outputs/StopEvent.h"

#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

CStopEvent::CStopEvent() : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void CStopEvent::Set()
{
    if (!m_fd.IsValid())
        return;
    const std::uint64_t one = 1;
    // A counter at its limit already reads as set.
    [[maybe_unused]] const ssize_t written = ::write(m_fd.Get(), &one, sizeof one);
}

void CStopEvent::Reset()
{
    if (!m_fd.IsValid())
        return;
    std::uint64_t value = 0;
    [[maybe_unused]] const ssize_t read = ::read(m_fd.Get(), &value, sizeof value);
}

bool CStopEvent::IsSet() const
{
    pollfd readable{m_fd.Get(), POLLIN, 0};
    return m_fd.IsValid() && ::poll(&readable, 1, 0) == 1;
}
