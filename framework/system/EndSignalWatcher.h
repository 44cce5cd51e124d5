#pragma once

#include "framework/system/EndSignals.h"
#include "framework/system/MessageReceiver.h"

#include <functional>
#include <memory>

class QSocketNotifier;

// Turns SIGTERM and SIGINT into a call on the thread that creates the
// watcher, which runs the program's event loop (the GUI thread), so the
// program closes the way its close button does. Either a handler runs for
// each signal, or the receiver (a main window through
// CWindowMessageReceiver) is posted WM_CLOSE, exactly what its close button
// sends. Call CEndSignals::Block first thing in main; signals that came
// before the watcher are delivered once it runs. NOTE: a handler must not
// destroy the watcher it is called from.
class CEndSignalWatcher
{
public:
    explicit CEndSignalWatcher(std::function<void(int signalNumber)> onSignal);
    explicit CEndSignalWatcher(IMessageReceiver& mainWindow);
    ~CEndSignalWatcher();
    CEndSignalWatcher(const CEndSignalWatcher&) = delete;
    CEndSignalWatcher& operator=(const CEndSignalWatcher&) = delete;

    // False when the signals cannot be read; they then stay blocked and the
    // program ends only by its own close.
    bool IsWatching() const { return m_signals.IsOpen(); }

    // What runs for each signal before the watcher's own handler, in every
    // watcher of the process: the window layer installs the end every
    // program with windows shares (CProgramEnd::Begin). Null removes it.
    // GUI thread only.
    static void SetProgramEndHook(std::function<void()> hook);

private:
    void OnReadable();

    std::function<void(int)> m_onSignal;
    CEndSignals m_signals;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
