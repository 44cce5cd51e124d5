#pragma once

#include "framework/window/WindowTypes.h"

#include <QObject>

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

class CWindowWidget;
class CWnd;

// The handle table and the message queue of the GUI thread, hosted on Qt's
// event loop. Posting appends a record under a lock and wakes the GUI thread
// with one custom event; the GUI thread swaps the pending list out under the
// lock and dispatches it unlocked. A record names its target by handle, so a
// message for a window destroyed in between is dropped. Sending is a direct
// call on the GUI thread.
class CWindowManager : public QObject
{
public:
    static CWindowManager& Instance();

    // Handles.
    HWND Register(CWindowWidget* widget);
    void Unregister(HWND hwnd);
    CWindowWidget* Find(HWND hwnd) const; // GUI thread only
    bool Exists(HWND hwnd) const;         // any thread
    int LiveCount() const;
    // Top-level windows owned by a window.
    std::vector<HWND> OwnedBy(HWND owner) const;
    std::vector<HWND> AllHandles() const;

    // Messages.
    LRESULT Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    bool Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void PostTimer(HWND hwnd, UINT_PTR id);
    void ForgetTimer(HWND hwnd, UINT_PTR id);
    // Walks PreTranslateMessage from the target up its parents.
    bool PreTranslate(MSG& msg);
    // PreTranslate, then dispatch: how input and posted messages are delivered.
    void Deliver(MSG& msg);
    // Delivers everything pending now (tests and nested loops).
    void DrainPosted();
    bool IsGuiThread() const;

    // Marks the current reflected notification as not handled.
    static void SetReflectHandled(bool handled);
    static bool ReflectHandled();

protected:
    bool event(QEvent* event) override;

private:
    CWindowManager();
    bool TryReflect(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

    mutable std::mutex m_handleMutex; // guards m_handles, m_nextHandle
    std::map<HWND, CWindowWidget*> m_handles;
    std::uintptr_t m_nextHandle = 0x1000;

    std::mutex m_queueMutex; // guards m_posted, m_wakePending, m_pendingTimers
    std::deque<MSG> m_posted;
    bool m_wakePending = false;
    std::set<std::pair<HWND, UINT_PTR>> m_pendingTimers;
    std::thread::id m_guiThread;
};
