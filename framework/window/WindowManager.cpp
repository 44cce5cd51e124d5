#include "framework/window/WindowManager.h"

#include "framework/window/WindowWidget.h"
#include "framework/window/Wnd.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QThread>

namespace {

const QEvent::Type DRAIN_EVENT = static_cast<QEvent::Type>(QEvent::registerEventType());

// Set by TryReflect before a reflected notification is sent, cleared by the
// control's default processing when nothing handled it. GUI thread only.
bool g_reflectHandled = false;

// Reflectors of owner-drawn items that belong to no window, by control type.
std::map<UINT, CWindowManager::OwnerDrawReflector>& OwnerDrawReflectors()
{
    static std::map<UINT, CWindowManager::OwnerDrawReflector> reflectors;
    return reflectors;
}

CWindowManager::OwnerDrawReflector ReflectorFor(UINT controlType)
{
    const auto found = OwnerDrawReflectors().find(controlType);
    return found == OwnerDrawReflectors().end() ? nullptr : found->second;
}

bool IsControlColour(UINT message)
{
    return message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX || message == WM_CTLCOLORSTATIC ||
           message == WM_CTLCOLORBTN;
}

} // namespace

CWindowManager& CWindowManager::Instance()
{
    static CWindowManager* instance = new CWindowManager();
    return *instance;
}

CWindowManager::CWindowManager()
{
    if (QCoreApplication::instance() != nullptr) {
        moveToThread(QCoreApplication::instance()->thread());
    }
}

bool CWindowManager::IsGuiThread() const
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

HWND CWindowManager::Register(CWindowWidget* widget)
{
    std::lock_guard lock(m_handleMutex);
    const HWND hwnd = reinterpret_cast<HWND>(m_nextHandle);
    m_nextHandle += 4;
    m_handles[hwnd] = widget;
    return hwnd;
}

HWND CWindowManager::RegisterThreadQueue(std::shared_ptr<IThreadQueue> queue)
{
    std::lock_guard lock(m_handleMutex);
    const HWND hwnd = reinterpret_cast<HWND>(m_nextHandle);
    m_nextHandle += 4;
    m_threadQueues[hwnd] = std::move(queue);
    return hwnd;
}

std::shared_ptr<CWindowManager::IThreadQueue> CWindowManager::FindThreadQueue(HWND hwnd) const
{
    std::lock_guard lock(m_handleMutex);
    const auto found = m_threadQueues.find(hwnd);
    return found == m_threadQueues.end() ? nullptr : found->second;
}

void CWindowManager::Unregister(HWND hwnd)
{
    std::shared_ptr<IThreadQueue> threadQueue; // released outside the locks
    {
        std::lock_guard lock(m_handleMutex);
        m_handles.erase(hwnd);
        const auto found = m_threadQueues.find(hwnd);
        if (found != m_threadQueues.end()) {
            threadQueue = std::move(found->second);
            m_threadQueues.erase(found);
        }
    }
    std::lock_guard lock(m_queueMutex);
    for (auto it = m_pendingTimers.begin(); it != m_pendingTimers.end();) {
        it = it->first == hwnd ? m_pendingTimers.erase(it) : std::next(it);
    }
}

CWindowWidget* CWindowManager::Find(HWND hwnd) const
{
    if (hwnd == nullptr) {
        return nullptr;
    }
    std::lock_guard lock(m_handleMutex);
    const auto found = m_handles.find(hwnd);
    return found == m_handles.end() ? nullptr : found->second;
}

bool CWindowManager::Exists(HWND hwnd) const
{
    std::lock_guard lock(m_handleMutex);
    return hwnd != nullptr && m_handles.count(hwnd) != 0;
}

int CWindowManager::LiveCount() const
{
    std::lock_guard lock(m_handleMutex);
    return static_cast<int>(m_handles.size());
}

std::vector<HWND> CWindowManager::OwnedBy(HWND owner) const
{
    std::vector<HWND> owned;
    std::lock_guard lock(m_handleMutex);
    for (const auto& [hwnd, widget] : m_handles) {
        if (widget->Owner() == owner && owner != nullptr) {
            owned.push_back(hwnd);
        }
    }
    return owned;
}

std::vector<HWND> CWindowManager::AllHandles() const
{
    std::vector<HWND> handles;
    std::lock_guard lock(m_handleMutex);
    for (const auto& entry : m_handles) {
        handles.push_back(entry.first);
    }
    return handles;
}

void CWindowManager::SetReflectHandled(bool handled)
{
    g_reflectHandled = handled;
}

bool CWindowManager::ReflectHandled()
{
    return g_reflectHandled;
}

void CWindowManager::SetOwnerDrawReflector(UINT controlType, OwnerDrawReflector reflector)
{
    OwnerDrawReflectors()[controlType] = reflector;
}

bool CWindowManager::TryReflect(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    HWND child = nullptr;
    if (message == WM_COMMAND) {
        child = reinterpret_cast<HWND>(lParam);
    } else if (message == WM_DRAWITEM && lParam != 0) {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (const OwnerDrawReflector reflector = ReflectorFor(item->CtlType)) {
            return reflector(message, lParam, result);
        }
        child = item->hwndItem;
    } else if (message == WM_MEASUREITEM && lParam != 0) {
        const auto* item = reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam);
        if (const OwnerDrawReflector reflector = ReflectorFor(item->CtlType)) {
            return reflector(message, lParam, result);
        }
        child = item->hwndItem;
    } else if (message == WM_DELETEITEM && lParam != 0) {
        child = reinterpret_cast<const DELETEITEMSTRUCT*>(lParam)->hwndItem;
    } else if (IsControlColour(message)) {
        child = reinterpret_cast<HWND>(lParam);
    } else {
        return false;
    }
    CWindowWidget* childWidget = Find(child);
    if (child == hwnd || childWidget == nullptr || childWidget->Top() == nullptr) {
        return false;
    }
    const bool saved = g_reflectHandled;
    g_reflectHandled = true;
    const LRESULT reflected = childWidget->Top()->CallWindowProc(OCM_BASE + message, wParam, lParam);
    const bool handled = g_reflectHandled;
    g_reflectHandled = saved;
    if (handled) {
        *result = reflected;
    }
    return handled;
}

LRESULT CWindowManager::Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!IsGuiThread()) {
        // A worker's send waits for the GUI thread to dispatch it.
        LRESULT result = 0;
        if (!Exists(hwnd) || QCoreApplication::instance() == nullptr) {
            return 0;
        }
        QMetaObject::invokeMethod(
            this, [&] { result = Send(hwnd, message, wParam, lParam); }, Qt::BlockingQueuedConnection);
        return result;
    }
    CWindowWidget* widget = Find(hwnd);
    if (widget == nullptr || widget->Top() == nullptr) {
        return 0;
    }
    LRESULT result = 0;
    if (TryReflect(hwnd, message, wParam, lParam, &result)) {
        return result;
    }
    return widget->Top()->CallWindowProc(message, wParam, lParam);
}

bool CWindowManager::Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, PayloadDeleter deleter)
{
    if (const std::shared_ptr<IThreadQueue> threadQueue = FindThreadQueue(hwnd)) {
        return threadQueue->Post(MSG{hwnd, message, wParam, lParam, {}}, deleter);
    }
    const SPosted posted{MSG{hwnd, message, wParam, lParam, {}}, deleter};
    bool wake = false;
    {
        std::unique_lock lock(m_queueMutex);
        if (!m_open || !Exists(hwnd)) {
            lock.unlock();
            posted.Drop();
            return false;
        }
        m_posted.push_back(posted);
        wake = !std::exchange(m_wakePending, true);
    }
    if (QCoreApplication::instance() == nullptr) {
        return true;
    }
    if (wake) {
        WakeBeforeBlockingWhileADrainWaits();
        QCoreApplication::postEvent(this, new QEvent(DRAIN_EVENT));
    } else {
        WakeNestedLoops();
    }
    return true;
}

// A drain event waits in Qt's queue. When an event ahead of it in the same
// pass runs a nested loop (a modal dialog, a wait), Qt's loop delivers events
// posted before that pass only after something wakes it: a later post does.
void CWindowManager::WakeNestedLoops()
{
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread())) {
        dispatcher->wakeUp();
    }
}

// And when nothing is posted any more, a loop about to wait wakes itself
// while the drain still waits.
void CWindowManager::WakeBeforeBlockingWhileADrainWaits()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread());
    if (dispatcher == nullptr) {
        return;
    }
    {
        std::lock_guard lock(m_queueMutex);
        if (std::exchange(m_blockHookSet, true)) {
            return;
        }
    }
    QObject::connect(
        dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
        [this, dispatcher] {
            bool drainWaits = false;
            {
                std::lock_guard lock(m_queueMutex);
                drainWaits = m_wakePending && !m_posted.empty();
            }
            if (drainWaits) {
                dispatcher->wakeUp();
            }
        },
        Qt::DirectConnection);
}

void CWindowManager::OpenQueue()
{
    std::lock_guard lock(m_queueMutex);
    m_open = true;
}

void CWindowManager::CloseQueue()
{
    std::deque<SPosted> dropped;
    {
        std::lock_guard lock(m_queueMutex);
        m_open = false;
        m_wakePending = false;
        m_blockHookSet = false; // the dispatcher goes with the application
        m_pendingTimers.clear();
        dropped.swap(m_posted);
    }
    dropped.insert(dropped.begin(), m_batch.begin(), m_batch.end());
    m_batch.clear();
    for (const SPosted& posted : dropped) {
        posted.Drop();
    }
}

void CWindowManager::PostTimer(HWND hwnd, UINT_PTR id)
{
    {
        std::lock_guard lock(m_queueMutex);
        if (!m_pendingTimers.insert({hwnd, id}).second) {
            return; // one WM_TIMER per timer waits at a time
        }
    }
    Post(hwnd, WM_TIMER, id, 0);
}

void CWindowManager::ForgetTimer(HWND hwnd, UINT_PTR id)
{
    std::lock_guard lock(m_queueMutex);
    m_pendingTimers.erase({hwnd, id});
}

bool CWindowManager::PreTranslate(MSG& msg)
{
    HWND current = msg.hwnd;
    while (current != nullptr) {
        CWindowWidget* widget = Find(current);
        if (widget == nullptr) {
            return false;
        }
        CWnd* wnd = widget->Top();
        if (wnd != nullptr && wnd->PreTranslateMessage(&msg)) {
            return true;
        }
        widget = Find(current); // the hook may have destroyed the window
        if (widget == nullptr || !(widget->Style() & WS_CHILD) || widget->parentWidget() == nullptr) {
            return false;
        }
        const auto* parent = dynamic_cast<const CWindowWidget*>(widget->parentWidget());
        current = parent == nullptr ? nullptr : parent->Handle();
    }
    return false;
}

bool CWindowManager::Deliver(MSG& msg)
{
    if (!Exists(msg.hwnd)) {
        return false;
    }
    if (PreTranslate(msg)) {
        return true;
    }
    const CWindowWidget* widget = Find(msg.hwnd); // a hook may have destroyed it
    if (widget == nullptr || widget->Top() == nullptr) {
        return false;
    }
    Send(msg.hwnd, msg.message, msg.wParam, msg.lParam);
    return true;
}

void CWindowManager::DrainPosted()
{
    {
        std::lock_guard lock(m_queueMutex);
        m_wakePending = false;
        while (!m_posted.empty()) {
            m_batch.push_back(m_posted.front());
            m_posted.pop_front();
        }
    }
    while (!m_batch.empty()) {
        SPosted posted = m_batch.front();
        m_batch.pop_front();
        MSG& msg = posted.msg;
        if (msg.message == WM_TIMER) {
            ForgetTimer(msg.hwnd, msg.wParam);
            const CWindowWidget* widget = Find(msg.hwnd);
            if (widget == nullptr || !widget->HasTimer(msg.wParam)) {
                continue; // killed after it fired
            }
        }
        // From here the window owns the payload, unless it never got the message.
        if (!Deliver(msg)) {
            posted.Drop();
        }
    }
}

bool CWindowManager::event(QEvent* event)
{
    if (event->type() == DRAIN_EVENT) {
        DrainPosted();
        return true;
    }
    return QObject::event(event);
}
