#include "framework/window/ThreadMessageQueue.h"

#include "framework/window/WindowManager.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <deque>
#include <mutex>
#include <utility>

namespace {

constexpr UINT FIRST_REGISTERED_MESSAGE = 0xC000;
constexpr UINT LAST_REGISTERED_MESSAGE = 0xFFFF;

} // namespace

// The part of the queue that posting threads reach through the handle table.
// It outlives the queue object while a post to it is under way, so a post
// racing with Close finds a closed queue, never a freed one. The eventfd
// wakes the owner's poll: a post signals it when the queue was empty, and the
// owner clears it before it looks at the queue, so a post between the look and
// the poll still wakes it.
class CThreadMessageQueue::CState final : public CWindowManager::IThreadQueue
{
public:
    CState() : m_signalFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) { m_closed = m_signalFd < 0; }
    ~CState() override
    {
        if (m_signalFd >= 0) {
            ::close(m_signalFd);
        }
    }
    CState(const CState&) = delete;
    CState& operator=(const CState&) = delete;

    bool IsOpen()
    {
        std::lock_guard lock(m_mutex);
        return !m_closed;
    }
    int SignalFd() const { return m_signalFd; }

    bool Post(const MSG& msg, PayloadDeleter deleter) override { return Push(SPosted{msg, deleter, false}); }
    // The owner's own WM_TIMER; it needs no wake-up.
    void PushTimer(HWND hwnd, UINT_PTR id) { Push(SPosted{MSG{hwnd, WM_TIMER, id, 0, {}}, nullptr, true}); }

    // The first message; remove also takes it out.
    bool Front(MSG* msg, bool remove)
    {
        std::lock_guard lock(m_mutex);
        if (m_posted.empty()) {
            return false;
        }
        *msg = m_posted.front().msg;
        if (remove) {
            m_posted.pop_front();
        }
        return true;
    }

    bool HasMessages()
    {
        std::lock_guard lock(m_mutex);
        return !m_posted.empty();
    }

    bool HasTimer(UINT_PTR id)
    {
        std::lock_guard lock(m_mutex);
        return std::any_of(m_posted.begin(), m_posted.end(),
                           [id](const SPosted& posted) { return posted.timer && posted.msg.wParam == id; });
    }

    void RemoveTimer(UINT_PTR id)
    {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_posted, [id](const SPosted& posted) { return posted.timer && posted.msg.wParam == id; });
    }

    void ClearSignal() const
    {
        std::uint64_t count = 0;
        while (::read(m_signalFd, &count, sizeof count) < 0 && errno == EINTR) {
        }
    }

    void Close()
    {
        std::deque<SPosted> dropped;
        {
            std::lock_guard lock(m_mutex);
            m_closed = true;
            dropped.swap(m_posted);
        }
        for (const SPosted& posted : dropped) {
            posted.Drop();
        }
    }

private:
    struct SPosted
    {
        MSG msg;
        PayloadDeleter deleter = nullptr;
        bool timer = false;

        void Drop() const
        {
            if (deleter != nullptr) {
                deleter(msg.wParam, msg.lParam);
            }
        }
    };

    bool Push(const SPosted& posted)
    {
        bool wake = false;
        {
            std::unique_lock lock(m_mutex);
            if (m_closed) {
                lock.unlock();
                posted.Drop();
                return false;
            }
            wake = m_posted.empty();
            m_posted.push_back(posted);
        }
        if (wake && !posted.timer) {
            const std::uint64_t one = 1;
            while (::write(m_signalFd, &one, sizeof one) < 0 && errno == EINTR) {
            }
        }
        return true;
    }

    const int m_signalFd;
    std::mutex m_mutex; // guards m_closed, m_posted
    bool m_closed = false;
    std::deque<SPosted> m_posted;
};

CThreadMessageQueue::CThreadMessageQueue() : m_state(std::make_shared<CState>())
{
    if (m_state->IsOpen()) {
        m_hwnd = CWindowManager::Instance().RegisterThreadQueue(m_state);
    }
}

CThreadMessageQueue::~CThreadMessageQueue()
{
    Close();
}

void CThreadMessageQueue::Close()
{
    m_state->Close();
    m_timers.clear();
    if (m_hwnd != nullptr) {
        CWindowManager::Instance().Unregister(std::exchange(m_hwnd, nullptr));
    }
}

BOOL CThreadMessageQueue::PeekMessage(MSG* msg, UINT removeFlags)
{
    if (msg == nullptr) {
        return FALSE;
    }
    FireDueTimers(Clock::now());
    return m_state->Front(msg, (removeFlags & PM_REMOVE) != 0) ? TRUE : FALSE;
}

EQueueWake CThreadMessageQueue::Wait(int timeoutMs)
{
    const bool noLimit = timeoutMs < 0;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        m_state->ClearSignal();
        const Clock::time_point now = Clock::now();
        const Clock::time_point nextTimer = FireDueTimers(now);
        if (m_state->HasMessages()) {
            return EQueueWake::Message;
        }
        if (!noLimit && now >= deadline) {
            return EQueueWake::TimeOut;
        }
        const Clock::time_point until = noLimit ? nextTimer : std::min(deadline, nextTimer);
        int pollMs = -1;
        if (until != Clock::time_point::max()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
            pollMs = static_cast<int>(std::clamp<std::int64_t>(left, 0, INT_MAX));
        }
        pollfd fds[2] = {{m_state->SignalFd(), POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        const nfds_t count = m_wakeFd >= 0 ? 2 : 1;
        const int ready = ::poll(fds, count, pollMs);
        if (ready < 0 && errno != EINTR) {
            return EQueueWake::TimeOut; // cannot wait at all: never spin
        }
        if (ready > 0 && count == 2 && fds[1].revents != 0) {
            return EQueueWake::Descriptor;
        }
    }
}

UINT_PTR CThreadMessageQueue::SetTimer(UINT_PTR id, UINT elapseMs)
{
    const Clock::duration interval = std::chrono::milliseconds(std::max<UINT>(elapseMs, 1));
    m_timers[id] = STimer{interval, Clock::now() + interval};
    return id;
}

BOOL CThreadMessageQueue::KillTimer(UINT_PTR id)
{
    if (m_timers.erase(id) == 0) {
        return FALSE;
    }
    m_state->RemoveTimer(id);
    return TRUE;
}

CThreadMessageQueue::Clock::time_point CThreadMessageQueue::FireDueTimers(Clock::time_point now)
{
    Clock::time_point next = Clock::time_point::max();
    if (m_timers.empty()) {
        return next;
    }
    for (auto& [id, timer] : m_timers) {
        if (timer.due <= now) {
            if (!m_state->HasTimer(id)) {
                m_state->PushTimer(m_hwnd, id);
            }
            // The periods missed while one waited are dropped, not queued.
            timer.due += timer.interval;
            if (timer.due <= now) {
                timer.due = now + timer.interval;
            }
        }
        next = std::min(next, timer.due);
    }
    return next;
}

UINT RegisterWindowMessage(const std::string& name)
{
    static std::mutex mutex;
    static std::map<std::string, UINT> ids;
    if (name.empty()) {
        return 0;
    }
    std::string key = name;
    // ASCII letters only: the locale must not change which names are equal.
    std::transform(key.begin(), key.end(), key.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
    std::lock_guard lock(mutex);
    const auto found = ids.find(key);
    if (found != ids.end()) {
        return found->second;
    }
    if (ids.size() > LAST_REGISTERED_MESSAGE - FIRST_REGISTERED_MESSAGE) {
        return 0;
    }
    const UINT id = FIRST_REGISTERED_MESSAGE + static_cast<UINT>(ids.size());
    ids.emplace(std::move(key), id);
    return id;
}
