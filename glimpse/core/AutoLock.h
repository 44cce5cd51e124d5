#pragma once

#include "glimpse/core/Lock.h"

// Holds a CLock from construction to destruction.
class CAutoLock
{
public:
    explicit CAutoLock(CLock* lock) : m_lock(lock) { m_lock->Lock(); }
    ~CAutoLock() { m_lock->Unlock(); }
    CAutoLock(const CAutoLock&) = delete;
    CAutoLock& operator=(const CAutoLock&) = delete;

private:
    CLock* m_lock;
};
