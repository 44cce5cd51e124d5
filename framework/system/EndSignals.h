#pragma once

#include "framework/system/UniqueFd.h"

#include <vector>

// The two signals that ask a program to end, SIGTERM and SIGINT (the desktop
// session ending, the updater, kill, Ctrl+C), as a descriptor to read instead
// of an asynchronous handler, so the program can end the way its own close
// does: stop recordings, save settings, free its port. Needs no event loop;
// programs with one use CEndSignalWatcher, which reads this on their loop.
class CEndSignals
{
public:
    // Blocks both signals for the calling thread and every thread started
    // after it. Call first thing in main, before any thread exists: a thread
    // that does not block them would be ended by them where it stands. A
    // signal that comes before anyone reads stays pending and is read later.
    static void Block();

    // Opens the descriptor; IsOpen tells whether that worked (it reads
    // nothing unless the signals are blocked).
    CEndSignals();

    bool IsOpen() const { return m_fd.IsValid(); }
    // Readable while a signal is pending; for a loop's notifier.
    int Descriptor() const { return m_fd.Get(); }

    // The signals pending now, without waiting: each at most once (a signal
    // sent again before it was read counts once), the lower number first.
    std::vector<int> TakePending();

    // Waits up to timeoutMs (negative: without end) for one and returns its
    // number; 0 on time-out or when the descriptor is not open.
    int Wait(int timeoutMs);

private:
    CUniqueFd m_fd;
};
