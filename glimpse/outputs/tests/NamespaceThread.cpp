#include "glimpse/outputs/tests/NamespaceThread.h"

#include <cstdlib>
#include <sched.h>
#include <unistd.h>

CNamespaceThread::CNamespaceThread() : m_thread([this] { Loop(); })
{
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [&] { return m_started; });
}

CNamespaceThread::~CNamespaceThread()
{
    {
        std::lock_guard lock(m_lock);
        m_quit = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void CNamespaceThread::Loop()
{
    const bool ready = ::unshare(CLONE_NEWNET) == 0;
    std::unique_lock lock(m_lock);
    m_ready = ready;
    m_tid = ::gettid();
    m_started = true;
    m_changed.notify_all();
    while (true) {
        m_changed.wait(lock, [&] { return m_quit || m_work; });
        if (m_quit)
            return;
        m_work();
        m_work = nullptr;
        m_changed.notify_all();
    }
}

void CNamespaceThread::Run(const std::function<void()>& work)
{
    std::unique_lock lock(m_lock);
    m_work = work;
    m_changed.notify_all();
    m_changed.wait(lock, [&] { return !m_work; });
}

bool CNamespaceThread::Shell(const std::string& command)
{
    bool succeeded = false;
    // The shell forks from this thread and so starts in its namespace.
    Run([&] { succeeded = std::system((command + " >/dev/null 2>&1").c_str()) == 0; });
    return succeeded;
}
