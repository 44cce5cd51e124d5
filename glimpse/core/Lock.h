#pragma once

#include <mutex>

// The lock of the capture pipeline's nodes: a recursive mutex, because paths
// through the graph re-enter a lock that their own thread already holds (a
// render's Receive that asks its source for a key frame, an election run from
// inside a delivery). Use CAutoLock to hold it for a scope.
class CLock
{
public:
    CLock() = default;
    virtual ~CLock() = default;
    CLock(const CLock&) = delete;
    CLock& operator=(const CLock&) = delete;

    void Lock();
    void Unlock();

private:
    std::recursive_mutex m_mutex;
};
