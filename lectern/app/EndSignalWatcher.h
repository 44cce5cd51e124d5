#pragma once

#include "framework/system/UniqueFd.h"

#include <functional>
#include <memory>

class QSocketNotifier;

// Turns SIGTERM and SIGINT (the desktop session ending, the updater, kill,
// Ctrl+C) into a call on the GUI thread, so the program can close the way
// its close button does and keep the user's settings and library.
class CEndSignalWatcher
{
public:
    // Blocks both signals for the calling thread and every thread started
    // after it. Call first thing in main, before any thread exists, or a
    // thread that does not block them would be killed by them.
    static void BlockEndSignals();

    // Watches for the signals from now on with the calling thread's Qt
    // event loop; onSignal runs on that thread for each one.
    explicit CEndSignalWatcher(std::function<void(int signalNumber)> onSignal);
    ~CEndSignalWatcher();
    CEndSignalWatcher(const CEndSignalWatcher&) = delete;
    CEndSignalWatcher& operator=(const CEndSignalWatcher&) = delete;

    bool IsWatching() const { return m_fd.IsValid(); }

private:
    void OnReadable();

    std::function<void(int)> m_onSignal;
    CUniqueFd m_fd;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
