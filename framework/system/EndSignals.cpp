#include "framework/system/EndSignals.h"

#include <glog/logging.h>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

sigset_t EndSignalSet()
{
    sigset_t endSignals;
    sigemptyset(&endSignals);
    sigaddset(&endSignals, SIGTERM);
    sigaddset(&endSignals, SIGINT);
    return endSignals;
}

} // namespace

void CEndSignals::Block()
{
    const sigset_t endSignals = EndSignalSet();
    pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);
}

CEndSignals::CEndSignals()
{
    const sigset_t endSignals = EndSignalSet();
    m_fd.Reset(::signalfd(-1, &endSignals, SFD_CLOEXEC | SFD_NONBLOCK));
    if (!m_fd.IsValid())
        PLOG(WARNING) << "Cannot read SIGTERM and SIGINT; they stay blocked";
}

std::vector<int> CEndSignals::TakePending()
{
    std::vector<int> signals;
    if (!m_fd.IsValid())
        return signals;
    signalfd_siginfo info{};
    while (::read(m_fd.Get(), &info, sizeof(info)) == static_cast<ssize_t>(sizeof(info)))
        signals.push_back(static_cast<int>(info.ssi_signo));
    return signals;
}

int CEndSignals::Wait(int timeoutMs)
{
    if (!m_fd.IsValid())
        return 0;
    pollfd readable{m_fd.Get(), POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(&readable, 1, timeoutMs < 0 ? -1 : timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0)
        return 0;
    signalfd_siginfo info{};
    if (::read(m_fd.Get(), &info, sizeof(info)) != static_cast<ssize_t>(sizeof(info)))
        return 0;
    return static_cast<int>(info.ssi_signo);
}
