#pragma once

#include "framework/system/UniqueFd.h"

// A manual-reset event that poll can wait on beside a socket (an eventfd):
// once set it stays readable until Reset.
class CStopEvent
{
public:
    CStopEvent();

    // False when the eventfd could not be made; Set and Reset then do nothing.
    bool IsValid() const { return m_fd.IsValid(); }
    int Fd() const { return m_fd.Get(); }
    void Set();
    void Reset();
    bool IsSet() const;

private:
    CUniqueFd m_fd;
};
