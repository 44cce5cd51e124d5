#include "glimpse/core/Lock.h"

void CLock::Lock()
{
    m_mutex.lock();
}

void CLock::Unlock()
{
    m_mutex.unlock();
}
