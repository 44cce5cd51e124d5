#pragma once

#include "framework/window/WindowTypes.h"

#include <QObject>

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

class CWindowWidget;
class CWnd;

// The handle table and the message queue of the GUI thread, hosted on Qt's
// event loop. Posting appends a record under a lock and wakes the GUI thread
// with one custom event; the GUI thread swaps the pending list out under the
// lock and dispatches it unlocked. A record names its target by handle, so a
// message for a window destroyed in between is dropped. A record may carry a
// payload deleter: the queue runs it for every message it drops, and the
// window owns the payload once the message reaches it. Sending is a direct
// call on the GUI thread. A handle may also name the message queue of a
// worker thread (CThreadMessageQueue): messages posted to it go to that queue.
class CWindowManager : public QObject
{
public:
    static CWindowManager& Instance();

    // The message queue of a worker thread, as the handle table sees it.
    class IThreadQueue
    {
    public:
        virtual ~IThreadQueue() = default;
        // Any thread. False when the queue is closed; the deleter has then run.
        virtual bool Post(const MSG& msg, PayloadDeleter deleter) = 0;
    };

    // Handles.
    HWND Register(CWindowWidget* widget);
    // A handle that names a worker thread's queue (never a window: IsWindow
    // and SendMessage do not know it). Unregister ends it.
    HWND RegisterThreadQueue(std::shared_ptr<IThreadQueue> queue);
    void Unregister(HWND hwnd);
    CWindowWidget* Find(HWND hwnd) const; // GUI thread only
    bool Exists(HWND hwnd) const;         // any thread
    int LiveCount() const;
    // Top-level windows owned by a window.
    std::vector<HWND> OwnedBy(HWND owner) const;
    std::vector<HWND> AllHandles() const;

    // Messages.
    LRESULT Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // False when the message was dropped at once (its deleter has run).
    bool Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, PayloadDeleter deleter = nullptr);
    void PostTimer(HWND hwnd, UINT_PTR id);
    void ForgetTimer(HWND hwnd, UINT_PTR id);
    // Walks PreTranslateMessage from the target up its parents.
    bool PreTranslate(MSG& msg);
    // PreTranslate, then dispatch: how input and posted messages are
    // delivered. False when the window was gone before either saw it.
    bool Deliver(MSG& msg);
    // Delivers everything pending now (tests and nested loops).
    void DrainPosted();
    // The queue's end when the application ends: drops everything still
    // waiting and refuses later posts, running their payload deleters, until
    // it is opened again (by the next application object).
    void CloseQueue();
    void OpenQueue();
    bool IsGuiThread() const;

    // Marks the current reflected notification as not handled.
    static void SetReflectHandled(bool handled);
    static bool ReflectHandled();

    // Owner-drawn items that belong to no window (menu items) are offered to
    // the reflector registered for their control type (ODT_MENU) before the
    // owner sees WM_DRAWITEM or WM_MEASUREITEM; it returns true, with the
    // result, when its object handled the request.
    using OwnerDrawReflector = bool (*)(UINT message, LPARAM lParam, LRESULT* result);
    static void SetOwnerDrawReflector(UINT controlType, OwnerDrawReflector reflector);

protected:
    bool event(QEvent* event) override;

private:
    CWindowManager();
    bool TryReflect(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    std::shared_ptr<IThreadQueue> FindThreadQueue(HWND hwnd) const;
    // Qt delivers events posted before its current pass in a nested loop
    // only when it is woken again: these wake it while a drain waits.
    void WakeNestedLoops();
    void WakeBeforeBlockingWhileADrainWaits();
    // Messages posted and not yet dispatched, with the deleters of their payloads.
    struct SPosted
    {
        MSG msg;
        PayloadDeleter deleter = nullptr;

        void Drop() const
        {
            if (deleter != nullptr) {
                deleter(msg.wParam, msg.lParam);
            }
        }
    };

    // Lock order: m_queueMutex before m_handleMutex.
    mutable std::mutex m_handleMutex; // guards m_handles, m_threadQueues, m_nextHandle
    std::map<HWND, CWindowWidget*> m_handles;
    std::map<HWND, std::shared_ptr<IThreadQueue>> m_threadQueues;
    std::uintptr_t m_nextHandle = 0x1000;

    std::mutex m_queueMutex; // guards m_open, m_posted, m_wakePending, m_pendingTimers
    bool m_open = true;
    std::deque<SPosted> m_posted;
    bool m_wakePending = false;
    bool m_blockHookSet = false;
    std::set<std::pair<HWND, UINT_PTR>> m_pendingTimers;
    // Messages dispatched now; a nested loop continues from the front of it
    // so posted messages keep their order. GUI thread only.
    std::deque<SPosted> m_batch;
};
