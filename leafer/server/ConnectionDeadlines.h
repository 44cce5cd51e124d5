#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>

// Closes connections that keep the server waiting for a request. A new
// connection must deliver its whole request within one deadline of being
// accepted, and a kept-alive one its next request within another deadline of
// the previous reply, however slowly it trickles bytes: the daemon's own
// time-out counts idle time only and starts again at every byte, so a client
// sending one byte every few seconds would hold its slot for ever.
//
// The daemon reports each connection's life on its own threads; a watcher
// thread shuts down the socket of a connection whose deadline has passed,
// which makes the daemon read its end and close it. A connection is
// unregistered (Closed) before the daemon closes its socket, and the watcher
// shuts sockets down only under the lock, so it never touches a descriptor
// that has been reused.
class CConnectionDeadlines
{
public:
    using Clock = std::chrono::steady_clock;

    CConnectionDeadlines(Clock::duration firstRequest, Clock::duration nextRequest);
    ~CConnectionDeadlines();
    CConnectionDeadlines(const CConnectionDeadlines&) = delete;
    CConnectionDeadlines& operator=(const CConnectionDeadlines&) = delete;

    // The daemon's threads call these; connection identifies the connection.
    void Opened(const void* connection, int socket);
    // The request has arrived whole and its reply is queued: no deadline
    // while the reply is sent (the daemon's idle time-out covers a stalled
    // reader).
    void RequestReceived(const void* connection);
    // The reply has been sent and the connection is kept for another request.
    void ReplySent(const void* connection);
    void Closed(const void* connection);

    // The connections opened and not yet closed.
    size_t OpenCount();

private:
    struct CEntry
    {
        int m_socket = -1;
        bool m_waiting = false; // a deadline applies
        Clock::time_point m_deadline;
    };

    void SetDeadline(const void* connection, Clock::duration allowance);
    void Watch();

    const Clock::duration m_firstRequest;
    const Clock::duration m_nextRequest;

    std::mutex m_lock; // guards everything below
    std::condition_variable m_wake;
    std::unordered_map<const void*, CEntry> m_entries;
    Clock::time_point m_nextCheck = Clock::time_point::max(); // when the watcher wakes next
    bool m_stopping = false;
    std::thread m_watcher;
};
