#include "framework/window/InputRouter.h"

#include "framework/window/HorizontalWheel.h"
#include "framework/window/WindowManager.h"
#include "framework/window/WindowWidget.h"
#include "framework/window/Wnd.h"

#include <QCursor>

#include <algorithm>
#include <utility>

namespace {

CWindowManager& Manager()
{
    return CWindowManager::Instance();
}

// The distance between a mouse message and its non-client form.
constexpr UINT NON_CLIENT_OFFSET = WM_MOUSEMOVE - WM_NCMOUSEMOVE;
constexpr UINT WM_NCMOUSELEAVE = 0x02A2;
constexpr UINT WM_SYSCHAR = 0x0106;

bool IsEnabledChain(CWindowWidget* widget)
{
    for (QWidget* current = widget; current != nullptr; current = current->parentWidget()) {
        auto* window = dynamic_cast<CWindowWidget*>(current);
        if (window != nullptr && !window->IsWindowEnabled()) {
            return false;
        }
        if (current->isWindow()) {
            break;
        }
    }
    return true;
}

UINT ClientMessageFor(EMouseAction action, EMouseButton button, bool wantsDoubleClicks)
{
    if (action == EMouseAction::Move) {
        return WM_MOUSEMOVE;
    }
    const bool press = action == EMouseAction::Press || action == EMouseAction::DoubleClick;
    const bool asDouble = action == EMouseAction::DoubleClick && wantsDoubleClicks;
    switch (button) {
    case EMouseButton::Left:
        return asDouble ? WM_LBUTTONDBLCLK : (press ? WM_LBUTTONDOWN : WM_LBUTTONUP);
    case EMouseButton::Right:
        return asDouble ? WM_RBUTTONDBLCLK : (press ? WM_RBUTTONDOWN : WM_RBUTTONUP);
    case EMouseButton::Middle:
        return press ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    default:
        return WM_NULL;
    }
}

// Whether hit-testing passes over the window: it is hidden, or takes no mouse input at all.
bool SkippedByHitTest(const CWindowWidget* widget)
{
    return widget->isHidden() || (widget->ExStyle() & WS_EX_TRANSPARENT);
}

// Whether the window belongs to a top-level window that is never activated.
bool InNonActivatingWindow(const CWindowWidget* widget)
{
    const auto* top = dynamic_cast<const CWindowWidget*>(widget->window());
    return top != nullptr && (top->ExStyle() & WS_EX_NOACTIVATE);
}

bool IsDescendantOrSelf(HWND candidate, HWND ancestor)
{
    for (QWidget* current = Manager().Find(candidate); current != nullptr; current = current->parentWidget()) {
        auto* window = dynamic_cast<CWindowWidget*>(current);
        if (window != nullptr && window->Handle() == ancestor) {
            return true;
        }
        if (current->isWindow()) {
            return false;
        }
    }
    return false;
}

} // namespace

CInputRouter& CInputRouter::Instance()
{
    static CInputRouter* instance = new CInputRouter();
    return *instance;
}

CInputRouter::CInputRouter()
{
    m_hoverTimer.setSingleShot(true);
    // A coarse timer may fire up to 5 % early; the hover must not come before its time.
    m_hoverTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_hoverTimer, &QTimer::timeout, [this] { OnHoverTimeout(); });
}

WPARAM CInputRouter::KeyState(WPARAM buttons, const SInputModifiers& modifiers)
{
    WPARAM keys = buttons & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON);
    keys |= modifiers.shift ? MK_SHIFT : 0;
    keys |= modifiers.control ? MK_CONTROL : 0;
    return keys;
}

void CInputRouter::HandleMouse(const SMouseInput& input)
{
    const QPoint global(input.screen.x, input.screen.y);
    m_cursor = global;
    const EMouseAction action = input.action;
    const bool press = action == EMouseAction::Press || action == EMouseAction::DoubleClick;
    if (press) {
        NotifyObservers(EInputNotice::ButtonPress);
    }

    if (m_scrollTracker.IsActive()) {
        if (action == EMouseAction::Move) {
            m_scrollTracker.Move(global);
        } else if (action == EMouseAction::Release && input.button == EMouseButton::Left) {
            m_scrollTracker.Release();
        }
        return;
    }

    if (m_drag.hwnd != nullptr) {
        CWindowWidget* dragged = Manager().Find(m_drag.hwnd);
        if (dragged == nullptr || action == EMouseAction::Release) {
            const HWND ended = std::exchange(m_drag, {}).hwnd;
            if (dragged != nullptr) {
                Manager().Send(ended, WM_EXITSIZEMOVE, 0, 0);
            }
            return;
        }
        if (action == EMouseAction::Move) {
            dragged->MoveByUser(QRect(m_drag.startWindow + (global - m_drag.startCursor), dragged->size()));
        }
        return;
    }

    LRESULT hit = HTCLIENT;
    HWND target = m_capture;
    if (target == nullptr) {
        target = WindowFromPoint(global, &hit);
    }
    if (target == nullptr) {
        UpdateTracking(nullptr, false, global);
        m_mouseWindow = nullptr;
        if (action == EMouseAction::Press) {
            ClosePopupsOutside(nullptr);
        }
        return;
    }
    CWindowWidget* widget = Manager().Find(target);
    if (widget == nullptr || !IsEnabledChain(widget)) {
        return;
    }
    const UINT clientMessage = ClientMessageFor(action, input.button, widget->WantsDoubleClicks());
    if (clientMessage == WM_NULL) {
        return;
    }
    if (press) {
        ClosePopupsOutside(target);
        if (!Manager().Exists(target)) {
            return;
        }
    }
    const bool client = hit == HTCLIENT;
    UpdateTracking(target, client, global);
    m_mouseWindow = target;
    if (action == EMouseAction::Move && m_capture == nullptr) {
        Manager().Send(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                       MAKELPARAM(static_cast<int>(hit), static_cast<int>(clientMessage)));
    }
    DeliverMouse(target, hit, clientMessage, KeyState(input.buttons, input.modifiers), global);
}

void CInputRouter::HandleWheel(const SWheelInput& input)
{
    DeliverWheel(input, WM_MOUSEWHEEL);
}

void CInputRouter::HandleHorizontalWheel(const SWheelInput& input)
{
    DeliverWheel(input, WM_MOUSEHWHEEL);
}

void CInputRouter::DeliverWheel(const SWheelInput& input, UINT message)
{
    const QPoint global(input.screen.x, input.screen.y);
    m_cursor = global;
    HWND target = m_capture != nullptr ? m_capture : WindowFromPoint(global);
    CWindowWidget* widget = Manager().Find(target);
    if (widget == nullptr || !IsEnabledChain(widget)) {
        return;
    }
    if (input.delta == 0) {
        return;
    }
    MSG msg{target,
            message,
            MAKEWPARAM(static_cast<int>(KeyState(input.buttons, input.modifiers)), input.delta),
            MAKELPARAM(global.x(), global.y()),
            {global.x(), global.y()}};
    Manager().Deliver(msg);
}

void CInputRouter::DeliverMouse(HWND target, LRESULT hit, UINT clientMessage, WPARAM keys, const QPoint& global)
{
    CWindowWidget* widget = Manager().Find(target);
    if (widget == nullptr) {
        return;
    }
    MSG msg;
    msg.hwnd = target;
    msg.pt = {global.x(), global.y()};
    if (hit == HTCLIENT || m_capture == target) {
        const QPoint local = widget->mapFromGlobal(global) - widget->ClientOrigin();
        msg.message = clientMessage;
        msg.wParam = keys;
        msg.lParam = MAKELPARAM(local.x(), local.y());
    } else {
        msg.message = clientMessage - NON_CLIENT_OFFSET;
        msg.wParam = static_cast<WPARAM>(hit);
        msg.lParam = MAKELPARAM(global.x(), global.y());
    }
    Manager().Deliver(msg);
}

void CInputRouter::UpdateTracking(HWND target, bool client, const QPoint& global)
{
    if (m_tracking.hwnd == nullptr) {
        return;
    }
    const bool inside = target == m_tracking.hwnd && (m_tracking.nonClient ? !client : client);
    if (!inside) {
        const Tracking ended = m_tracking;
        m_tracking = {};
        m_hoverTimer.stop();
        if (ended.leave) {
            Manager().Post(ended.hwnd, ended.nonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
        }
        return;
    }
    if (m_tracking.hover && !m_tracking.hoverRect.contains(global)) {
        m_tracking.hoverRect =
            QRect(global.x() - HOVER_RECT_PX / 2, global.y() - HOVER_RECT_PX / 2, HOVER_RECT_PX, HOVER_RECT_PX);
        m_hoverTimer.start(m_tracking.hoverTimeMs);
    }
}

void CInputRouter::OnHoverTimeout()
{
    if (!m_tracking.hover || m_mouseWindow != m_tracking.hwnd) {
        return;
    }
    CWindowWidget* widget = Manager().Find(m_tracking.hwnd);
    if (widget == nullptr) {
        m_tracking = {};
        return;
    }
    const HWND hwnd = m_tracking.hwnd;
    m_tracking.hover = false;
    if (!m_tracking.leave) {
        m_tracking = {};
    }
    const QPoint local = widget->mapFromGlobal(m_cursor) - widget->ClientOrigin();
    Manager().Post(hwnd, WM_MOUSEHOVER, 0, MAKELPARAM(local.x(), local.y()));
}

bool CInputRouter::TrackMouseEvent(TRACKMOUSEEVENT* track)
{
    if (track == nullptr) {
        return false;
    }
    if (track->dwFlags & TME_CANCEL) {
        if (m_tracking.hwnd == track->hwndTrack) {
            m_tracking.leave = m_tracking.leave && !(track->dwFlags & TME_LEAVE);
            m_tracking.hover = m_tracking.hover && !(track->dwFlags & TME_HOVER);
            if (!m_tracking.hover) {
                m_hoverTimer.stop();
            }
            if (!m_tracking.leave && !m_tracking.hover) {
                m_tracking = {};
            }
        }
        return true;
    }
    if (!Manager().Exists(track->hwndTrack)) {
        return false;
    }
    if (m_tracking.hwnd != track->hwndTrack) {
        m_tracking = {};
        m_hoverTimer.stop();
    }
    m_tracking.hwnd = track->hwndTrack;
    m_tracking.nonClient = (track->dwFlags & TME_NONCLIENT) != 0;
    if (track->dwFlags & TME_LEAVE) {
        m_tracking.leave = true;
        if (m_mouseWindow != track->hwndTrack) {
            // Not over the window now: the leave is due at once.
            const HWND hwnd = m_tracking.hwnd;
            m_tracking = {};
            Manager().Post(hwnd, WM_MOUSELEAVE, 0, 0);
            return true;
        }
    }
    if (track->dwFlags & TME_HOVER) {
        m_tracking.hover = true;
        m_tracking.hoverTimeMs =
            track->dwHoverTime == HOVER_DEFAULT ? HOVER_TIME_MS : static_cast<int>(track->dwHoverTime);
        m_tracking.hoverRect =
            QRect(m_cursor.x() - HOVER_RECT_PX / 2, m_cursor.y() - HOVER_RECT_PX / 2, HOVER_RECT_PX, HOVER_RECT_PX);
        m_hoverTimer.start(m_tracking.hoverTimeMs);
    }
    return true;
}

void CInputRouter::HandleLeaveTopLevel(HWND topLevelHandle)
{
    if (m_capture != nullptr || m_drag.hwnd != nullptr || m_scrollTracker.IsActive()) {
        return;
    }
    const CWindowWidget* topLevel = Manager().Find(topLevelHandle);
    if (topLevel == nullptr) {
        return;
    }
    // The pointer went where the program sees no input (the desktop, another
    // program): take its place from the platform, so that GetCursorPos in a
    // WM_MOUSELEAVE handler tells where it went.
    const QPoint platformCursor = QCursor::pos();
    if (!topLevel->frameGeometry().contains(platformCursor)) {
        m_cursor = platformCursor;
    }
    CWindowWidget* tracked = Manager().Find(m_tracking.hwnd);
    if (tracked != nullptr && tracked->window() == topLevel) {
        UpdateTracking(nullptr, false, m_cursor);
    }
    CWindowWidget* under = Manager().Find(m_mouseWindow);
    if (under != nullptr && under->window() == topLevel) {
        m_mouseWindow = nullptr;
    }
}

bool CInputRouter::BeginScrollBarTracking(HWND hwnd, int bar, const QPoint& globalPoint)
{
    m_cursor = globalPoint;
    return m_scrollTracker.Begin(hwnd, bar, globalPoint);
}

void CInputRouter::BeginCaptionDrag(HWND topLevel, const QPoint& globalPoint)
{
    CWindowWidget* widget = Manager().Find(topLevel);
    if (widget == nullptr || !widget->isWindow()) {
        return;
    }
    m_drag = {topLevel, globalPoint, widget->pos()};
}

HWND CInputRouter::SetCapture(HWND hwnd)
{
    const HWND previous = m_capture;
    if (!Manager().Exists(hwnd)) {
        return previous;
    }
    m_capture = hwnd;
    if (previous != nullptr && previous != hwnd) {
        Manager().Send(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    }
    return previous;
}

bool CInputRouter::ReleaseCapture()
{
    const HWND previous = std::exchange(m_capture, nullptr);
    if (previous != nullptr) {
        Manager().Send(previous, WM_CAPTURECHANGED, 0, 0);
    }
    return true;
}

HWND CInputRouter::SetFocus(HWND hwnd)
{
    const HWND previous = m_focus;
    if (hwnd == previous) {
        return previous;
    }
    CWindowWidget* widget = Manager().Find(hwnd);
    if (hwnd != nullptr && (widget == nullptr || InNonActivatingWindow(widget))) {
        return nullptr;
    }
    m_focus = hwnd;
    if (previous != nullptr) {
        Manager().Send(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    }
    if (widget != nullptr && m_focus == hwnd) {
        widget->setFocus(Qt::OtherFocusReason);
        Manager().Send(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    }
    return previous;
}

void CInputRouter::OnFocusIn(HWND hwnd)
{
    if (hwnd != m_focus) {
        SetFocus(hwnd);
    }
}

void CInputRouter::OnFocusOut(HWND hwnd, bool windowDeactivated)
{
    if (windowDeactivated && m_focus == hwnd) {
        m_focus = nullptr;
        Manager().Send(hwnd, WM_KILLFOCUS, 0, 0);
    }
}

bool CInputRouter::HandleKey(HWND target, const SKeyInput& input)
{
    if (input.action == EKeyAction::Press) {
        NotifyObservers(EInputNotice::KeyPress);
    }
    if (!Manager().Exists(target)) {
        return false;
    }
    // A key the layer has no virtual key for (a dead key, a key it does not
    // name) still reaches the window as 0xFF, so a window reading the native
    // key of the current record sees it.
    constexpr UINT VK_UNNAMED = 0xFF;
    const UINT vk = input.virtualKey != 0 ? input.virtualKey : VK_UNNAMED;
    const bool alt = input.modifiers.alt;
    const LPARAM lParam = 1 | (input.autoRepeat ? (1 << 30) : 0);
    const SKeyInput* previous = std::exchange(m_currentKey, &input);
    if (input.action == EKeyAction::Release) {
        MSG up{target, alt ? WM_SYSKEYUP : WM_KEYUP, vk, lParam | (LPARAM(1) << 31), {}};
        Manager().Deliver(up);
        m_currentKey = previous;
        return true;
    }
    MSG down{target, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, lParam, {}};
    if (Manager().PreTranslate(down)) {
        m_currentKey = previous;
        return true; // eaten before translation: no characters follow
    }
    Manager().Send(target, down.message, down.wParam, down.lParam);
    std::u32string text = input.text;
    if (input.modifiers.control && vk >= 'A' && vk <= 'Z') {
        text = std::u32string(1, static_cast<char32_t>(vk - 'A' + 1));
    }
    for (const char32_t code : text) {
        if (code == 0x7F || !Manager().Exists(target)) {
            continue;
        }
        MSG character{target, alt ? WM_SYSCHAR : WM_CHAR, code, lParam, {}};
        Manager().Deliver(character);
    }
    m_currentKey = previous;
    return true;
}

void CInputRouter::HandleCommittedText(HWND target, const std::u32string& text)
{
    for (const char32_t code : text) {
        if (!Manager().Exists(target)) {
            return;
        }
        MSG character{target, WM_CHAR, code, 1, {}};
        Manager().Deliver(character);
    }
}

void CInputRouter::HandleApplicationDeactivated()
{
    NotifyObservers(EInputNotice::ApplicationDeactivated);
}

bool CInputRouter::AddInputObserver(HWND hwnd, InputObserver observer)
{
    if (!Manager().Exists(hwnd) || !observer) {
        return false;
    }
    m_observers[hwnd] = std::move(observer);
    CWindowWidget::WatchApplicationState();
    return true;
}

void CInputRouter::RemoveInputObserver(HWND hwnd)
{
    m_observers.erase(hwnd);
}

void CInputRouter::NotifyObservers(EInputNotice notice)
{
    std::vector<HWND> observing;
    for (const auto& entry : m_observers) {
        observing.push_back(entry.first);
    }
    // An observer may add, remove or destroy windows: each is looked up again before it is told.
    for (HWND hwnd : observing) {
        const auto found = m_observers.find(hwnd);
        if (found == m_observers.end()) {
            continue;
        }
        const InputObserver observer = found->second;
        observer(notice);
    }
}

HWND CInputRouter::WindowFromPoint(const QPoint& global, LRESULT* hit)
{
    m_zOrder.erase(std::remove_if(m_zOrder.begin(), m_zOrder.end(), [](HWND hwnd) { return !Manager().Exists(hwnd); }),
                   m_zOrder.end());
    const std::vector<HWND> order = m_zOrder;
    for (HWND hwnd : order) {
        CWindowWidget* widget = Manager().Find(hwnd);
        if (widget == nullptr || !widget->isVisible() || widget->isMinimized() || SkippedByHitTest(widget)) {
            continue;
        }
        const QPoint local = widget->mapFromGlobal(global);
        if (!widget->rect().contains(local) || (!widget->mask().isEmpty() && !widget->mask().contains(local))) {
            continue;
        }
        if (const HWND found = Descend(widget, global, hit)) {
            return found;
        }
    }
    return nullptr;
}

HWND CInputRouter::Descend(CWindowWidget* widget, const QPoint& global, LRESULT* hit)
{
    const QObjectList& children = widget->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* child = dynamic_cast<CWindowWidget*>(*it);
        if (child == nullptr || child->isWindow() || SkippedByHitTest(child)) {
            continue;
        }
        const QPoint local = child->mapFromGlobal(global);
        if (!child->rect().contains(local) || (!child->mask().isEmpty() && !child->mask().contains(local))) {
            continue;
        }
        if (const HWND found = Descend(child, global, hit)) {
            return found;
        }
    }
    const LRESULT code = Manager().Send(widget->Handle(), WM_NCHITTEST, 0, MAKELPARAM(global.x(), global.y()));
    if (code == HTTRANSPARENT) {
        return nullptr;
    }
    if (hit != nullptr) {
        *hit = code;
    }
    return widget->Handle();
}

void CInputRouter::BringToTop(HWND hwnd)
{
    CWindowWidget* widget = Manager().Find(hwnd);
    if (widget == nullptr) {
        return;
    }
    m_zOrder.erase(std::remove(m_zOrder.begin(), m_zOrder.end(), hwnd), m_zOrder.end());
    const bool topmost = widget->ExStyle() & WS_EX_TOPMOST;
    auto position = m_zOrder.begin();
    if (!topmost) {
        position = std::find_if(m_zOrder.begin(), m_zOrder.end(), [](HWND other) {
            const CWindowWidget* w = Manager().Find(other);
            return w == nullptr || !(w->ExStyle() & WS_EX_TOPMOST);
        });
    }
    m_zOrder.insert(position, hwnd);
    // Owned windows stay above their owner.
    const std::vector<HWND> order = m_zOrder;
    for (HWND other : order) {
        const CWindowWidget* owned = Manager().Find(other);
        if (owned != nullptr && owned->Owner() == hwnd && owned->isVisible()) {
            BringToTop(other);
        }
    }
}

void CInputRouter::RegisterPopup(HWND hwnd, HWND partner, std::function<void()> close)
{
    UnregisterPopup(hwnd);
    m_popups.push_back(Popup{hwnd, partner, std::move(close)});
}

void CInputRouter::UnregisterPopup(HWND hwnd)
{
    m_popups.erase(std::remove_if(m_popups.begin(), m_popups.end(), [hwnd](const Popup& p) { return p.hwnd == hwnd; }),
                   m_popups.end());
}

void CInputRouter::ClosePopupsOutside(HWND target)
{
    const std::vector<Popup> popups = m_popups;
    // A press inside any open popup keeps them all (sub-menus and their parents).
    for (const Popup& popup : popups) {
        if (target != nullptr && IsDescendantOrSelf(target, popup.hwnd)) {
            return;
        }
    }
    for (const Popup& popup : popups) {
        // The partner (a combo box for its drop list) toggles its popup itself.
        if (target != nullptr && popup.partner != nullptr && IsDescendantOrSelf(target, popup.partner)) {
            continue;
        }
        UnregisterPopup(popup.hwnd);
        if (popup.close) {
            popup.close();
        }
    }
}

HCURSOR CInputRouter::SetCursor(HCURSOR cursor)
{
    // A window that holds the capture keeps the pointer's shape wherever it goes.
    CWindowWidget* widget = Manager().Find(m_capture != nullptr ? m_capture : m_mouseWindow);
    if (widget == nullptr) {
        return nullptr;
    }
    return widget->SetWindowCursor(cursor);
}

void CInputRouter::WindowDestroyed(HWND hwnd)
{
    if (m_capture == hwnd) {
        m_capture = nullptr;
    }
    if (m_focus == hwnd) {
        m_focus = nullptr;
    }
    if (m_tracking.hwnd == hwnd) {
        m_tracking = {};
        m_hoverTimer.stop();
    }
    if (m_mouseWindow == hwnd) {
        m_mouseWindow = nullptr;
    }
    if (m_drag.hwnd == hwnd) {
        m_drag = {};
    }
    m_scrollTracker.Forget(hwnd);
    UnregisterPopup(hwnd);
    RemoveInputObserver(hwnd);
    m_zOrder.erase(std::remove(m_zOrder.begin(), m_zOrder.end(), hwnd), m_zOrder.end());
}
