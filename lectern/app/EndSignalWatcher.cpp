#include "lectern/app/EndSignalWatcher.h"

#include <glog/logging.h>

#include <QSocketNotifier>

#include <csignal>
#include <pthread.h>
#include <sys/signalfd.h>

namespace {

sigset_t EndSignals()
{
    sigset_t endSignals;
    sigemptyset(&endSignals);
    sigaddset(&endSignals, SIGTERM);
    sigaddset(&endSignals, SIGINT);
    return endSignals;
}

} // namespace

void CEndSignalWatcher::BlockEndSignals()
{
    const sigset_t endSignals = EndSignals();
    pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);
}

CEndSignalWatcher::CEndSignalWatcher(std::function<void(int)> onSignal) : m_onSignal(std::move(onSignal))
{
    const sigset_t endSignals = EndSignals();
    m_fd.Reset(::signalfd(-1, &endSignals, SFD_CLOEXEC | SFD_NONBLOCK));
    if (!m_fd.IsValid()) {
        LOG(WARNING) << "Cannot watch for SIGTERM and SIGINT; they are left blocked.";
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_fd.Get(), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { OnReadable(); });
}

CEndSignalWatcher::~CEndSignalWatcher()
{
    // The notifier goes before the descriptor it watches.
    m_notifier.reset();
}

void CEndSignalWatcher::OnReadable()
{
    signalfd_siginfo info{};
    while (::read(m_fd.Get(), &info, sizeof(info)) == static_cast<ssize_t>(sizeof(info)))
        m_onSignal(static_cast<int>(info.ssi_signo));
}
