#include "leafer/server/ConnectionDeadlines.h"

#include <glog/logging.h>

#include <sys/socket.h>

CConnectionDeadlines::CConnectionDeadlines(Clock::duration firstRequest, Clock::duration nextRequest)
    : m_firstRequest(firstRequest), m_nextRequest(nextRequest)
{
    m_watcher = std::thread([this] { Watch(); });
}

CConnectionDeadlines::~CConnectionDeadlines()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_watcher.join();
}

void CConnectionDeadlines::Opened(const void* connection, int socket)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_entries[connection].m_socket = socket;
    }
    SetDeadline(connection, m_firstRequest);
}

void CConnectionDeadlines::RequestReceived(const void* connection)
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto entry = m_entries.find(connection);
    if (entry != m_entries.end())
        entry->second.m_waiting = false;
}

void CConnectionDeadlines::ReplySent(const void* connection)
{
    SetDeadline(connection, m_nextRequest);
}

void CConnectionDeadlines::Closed(const void* connection)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_entries.erase(connection);
}

size_t CConnectionDeadlines::OpenCount()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_entries.size();
}

void CConnectionDeadlines::SetDeadline(const void* connection, Clock::duration allowance)
{
    Clock::time_point deadline = Clock::now() + allowance;
    bool wake = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto entry = m_entries.find(connection);
        if (entry == m_entries.end())
            return;
        entry->second.m_waiting = true;
        entry->second.m_deadline = deadline;
        // The watcher sleeps until the earliest deadline it knows of; only
        // an earlier one needs to wake it.
        if (deadline < m_nextCheck) {
            m_nextCheck = deadline;
            wake = true;
        }
    }
    if (wake)
        m_wake.notify_one();
}

void CConnectionDeadlines::Watch()
{
    std::unique_lock<std::mutex> guard(m_lock);
    while (!m_stopping) {
        Clock::time_point now = Clock::now();
        Clock::time_point next = Clock::time_point::max();
        int shut = 0;
        for (auto& [connection, entry] : m_entries) {
            if (!entry.m_waiting)
                continue;
            if (entry.m_deadline <= now) {
                // The daemon sees the end of the stream and closes the
                // connection on its own thread.
                ::shutdown(entry.m_socket, SHUT_RDWR);
                entry.m_waiting = false;
                ++shut;
            } else if (entry.m_deadline < next) {
                next = entry.m_deadline;
            }
        }
        if (shut > 0)
            LOG(INFO) << "HTTP: closed " << shut << " connection(s) that did not deliver a request in time";
        m_nextCheck = next;
        if (next == Clock::time_point::max())
            m_wake.wait(guard);
        else
            m_wake.wait_until(guard, next);
    }
}
