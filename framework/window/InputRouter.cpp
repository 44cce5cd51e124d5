#include "framework/window/InputRouter.h"

#include "framework/window/WindowManager.h"
#include "framework/window/WindowWidget.h"
#include "framework/window/Wnd.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>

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
        if (window != nullptr && !window->m_enabled) {
            return false;
        }
        if (current->isWindow()) {
            break;
        }
    }
    return true;
}

UINT ClientMessageFor(QEvent::Type type, Qt::MouseButton button, bool wantsDoubleClicks)
{
    const bool doubleClick = type == QEvent::MouseButtonDblClick;
    if (type == QEvent::MouseMove) {
        return WM_MOUSEMOVE;
    }
    const bool press = type == QEvent::MouseButtonPress || doubleClick;
    const bool asDouble = doubleClick && wantsDoubleClicks;
    switch (button) {
    case Qt::LeftButton:
        return asDouble ? WM_LBUTTONDBLCLK : (press ? WM_LBUTTONDOWN : WM_LBUTTONUP);
    case Qt::RightButton:
        return asDouble ? WM_RBUTTONDBLCLK : (press ? WM_RBUTTONDOWN : WM_RBUTTONUP);
    case Qt::MiddleButton:
        return press ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    default:
        return WM_NULL;
    }
}

Qt::CursorShape CursorShapeFor(HCURSOR cursor)
{
    switch (static_cast<int>(reinterpret_cast<std::uintptr_t>(cursor))) {
    case IDC_HAND:
        return Qt::PointingHandCursor;
    case IDC_IBEAM:
        return Qt::IBeamCursor;
    case IDC_WAIT:
        return Qt::WaitCursor;
    case IDC_CROSS:
        return Qt::CrossCursor;
    case IDC_SIZEALL:
        return Qt::SizeAllCursor;
    default:
        return Qt::ArrowCursor;
    }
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

UINT VirtualKeyFromQt(int key, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers & Qt::KeypadModifier;
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        return keypad ? VK_NUMPAD0 + static_cast<UINT>(key - Qt::Key_0) : static_cast<UINT>(key);
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        return static_cast<UINT>(key);
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
    }
    switch (key) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Asterisk:
        return keypad ? VK_MULTIPLY : 0x6A;
    case Qt::Key_Plus:
        return keypad ? VK_ADD : 0xBB;
    case Qt::Key_Minus:
        return keypad ? VK_SUBTRACT : 0xBD;
    case Qt::Key_Period:
        return keypad ? VK_DECIMAL : 0xBE;
    case Qt::Key_Slash:
        return keypad ? VK_DIVIDE : 0xBF;
    case Qt::Key_Comma:
        return 0xBC;
    default:
        return 0;
    }
}

CInputRouter& CInputRouter::Instance()
{
    static CInputRouter* instance = new CInputRouter();
    return *instance;
}

CInputRouter::CInputRouter()
{
    m_hoverTimer.setSingleShot(true);
    QObject::connect(&m_hoverTimer, &QTimer::timeout, [this] { OnHoverTimeout(); });
}

WPARAM CInputRouter::KeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    WPARAM keys = 0;
    keys |= (buttons & Qt::LeftButton) ? MK_LBUTTON : 0;
    keys |= (buttons & Qt::RightButton) ? MK_RBUTTON : 0;
    keys |= (buttons & Qt::MiddleButton) ? MK_MBUTTON : 0;
    keys |= (modifiers & Qt::ShiftModifier) ? MK_SHIFT : 0;
    keys |= (modifiers & Qt::ControlModifier) ? MK_CONTROL : 0;
    return keys;
}

void CInputRouter::HandleMouse(CWindowWidget* /*receiver*/, QMouseEvent* event)
{
    const QPoint global = event->globalPosition().toPoint();
    m_cursor = global;
    const QEvent::Type type = event->type();

    if (m_drag.hwnd != nullptr) {
        CWindowWidget* dragged = Manager().Find(m_drag.hwnd);
        if (dragged == nullptr || type == QEvent::MouseButtonRelease) {
            m_drag = {};
            return;
        }
        if (type == QEvent::MouseMove) {
            dragged->move(m_drag.startWindow + (global - m_drag.startCursor));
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
        if (type == QEvent::MouseButtonPress) {
            ClosePopupsOutside(nullptr);
        }
        return;
    }
    CWindowWidget* widget = Manager().Find(target);
    if (widget == nullptr || !IsEnabledChain(widget)) {
        return;
    }
    const UINT clientMessage = ClientMessageFor(type, event->button(), widget->m_wantsDoubleClicks);
    if (clientMessage == WM_NULL) {
        return;
    }
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        ClosePopupsOutside(target);
        if (!Manager().Exists(target)) {
            return;
        }
    }
    const bool client = hit == HTCLIENT;
    UpdateTracking(target, client, global);
    m_mouseWindow = target;
    if (type == QEvent::MouseMove && m_capture == nullptr) {
        Manager().Send(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                       MAKELPARAM(static_cast<int>(hit), static_cast<int>(clientMessage)));
    }
    DeliverMouse(target, hit, clientMessage, KeyState(event->buttons(), event->modifiers()), global);
}

void CInputRouter::HandleWheel(CWindowWidget* /*receiver*/, QWheelEvent* event)
{
    const QPoint global = event->globalPosition().toPoint();
    m_cursor = global;
    HWND target = m_capture != nullptr ? m_capture : WindowFromPoint(global);
    CWindowWidget* widget = Manager().Find(target);
    if (widget == nullptr || !IsEnabledChain(widget)) {
        return;
    }
    const int delta = event->angleDelta().y();
    if (delta == 0) {
        return;
    }
    MSG msg{target,
            WM_MOUSEWHEEL,
            MAKEWPARAM(static_cast<int>(KeyState(event->buttons(), event->modifiers())), delta),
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

void CInputRouter::HandleLeaveTopLevel(CWindowWidget* topLevel)
{
    if (m_capture != nullptr || m_drag.hwnd != nullptr) {
        return;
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
    if (hwnd != nullptr && widget == nullptr) {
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

void CInputRouter::OnQtFocusIn(HWND hwnd)
{
    if (hwnd != m_focus) {
        SetFocus(hwnd);
    }
}

void CInputRouter::OnQtFocusOut(HWND hwnd, bool windowDeactivated)
{
    if (windowDeactivated && m_focus == hwnd) {
        m_focus = nullptr;
        Manager().Send(hwnd, WM_KILLFOCUS, 0, 0);
    }
}

bool CInputRouter::HandleKey(HWND target, QKeyEvent* event)
{
    if (!Manager().Exists(target)) {
        return false;
    }
    const UINT vk = VirtualKeyFromQt(event->key(), event->modifiers());
    const bool alt = event->modifiers() & Qt::AltModifier;
    const LPARAM lParam = 1 | (event->isAutoRepeat() ? (1 << 30) : 0);
    QKeyEvent* previous = std::exchange(m_currentKey, event);
    if (event->type() == QEvent::KeyRelease) {
        if (vk != 0) {
            MSG up{target, alt ? WM_SYSKEYUP : WM_KEYUP, vk, lParam | (LPARAM(1) << 31), {}};
            Manager().Deliver(up);
        }
        m_currentKey = previous;
        return true;
    }
    if (vk != 0) {
        MSG down{target, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, lParam, {}};
        if (Manager().PreTranslate(down)) {
            m_currentKey = previous;
            return true; // eaten before translation: no characters follow
        }
        Manager().Send(target, down.message, down.wParam, down.lParam);
    }
    QString text = event->text();
    if ((event->modifiers() & Qt::ControlModifier) && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z) {
        text = QString(QChar(event->key() - Qt::Key_A + 1));
    }
    for (const char32_t code : text.toUcs4()) {
        if (code == 0x7F || !Manager().Exists(target)) {
            continue;
        }
        MSG character{target, alt ? WM_SYSCHAR : WM_CHAR, code, lParam, {}};
        Manager().Deliver(character);
    }
    m_currentKey = previous;
    return true;
}

void CInputRouter::HandleCommittedText(HWND target, const QString& text)
{
    for (const char32_t code : text.toUcs4()) {
        if (!Manager().Exists(target)) {
            return;
        }
        MSG character{target, WM_CHAR, code, 1, {}};
        Manager().Deliver(character);
    }
}

HWND CInputRouter::WindowFromPoint(const QPoint& global, LRESULT* hit)
{
    m_zOrder.erase(std::remove_if(m_zOrder.begin(), m_zOrder.end(), [](HWND hwnd) { return !Manager().Exists(hwnd); }),
                   m_zOrder.end());
    const std::vector<HWND> order = m_zOrder;
    for (HWND hwnd : order) {
        CWindowWidget* widget = Manager().Find(hwnd);
        if (widget == nullptr || !widget->isVisible() || widget->isMinimized()) {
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
        if (child == nullptr || child->isWindow() || child->isHidden()) {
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
    const bool topmost = widget->m_exStyle & WS_EX_TOPMOST;
    auto position = m_zOrder.begin();
    if (!topmost) {
        position = std::find_if(m_zOrder.begin(), m_zOrder.end(), [](HWND other) {
            const CWindowWidget* w = Manager().Find(other);
            return w == nullptr || !(w->m_exStyle & WS_EX_TOPMOST);
        });
    }
    m_zOrder.insert(position, hwnd);
    // Owned windows stay above their owner.
    const std::vector<HWND> order = m_zOrder;
    for (HWND other : order) {
        const CWindowWidget* owned = Manager().Find(other);
        if (owned != nullptr && owned->m_owner == hwnd && owned->isVisible()) {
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
    CWindowWidget* widget = Manager().Find(m_mouseWindow);
    if (widget == nullptr) {
        return nullptr;
    }
    const HCURSOR previous = widget->m_currentCursor;
    widget->m_currentCursor = cursor;
    widget->setCursor(CursorShapeFor(cursor));
    return previous;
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
    UnregisterPopup(hwnd);
    m_zOrder.erase(std::remove(m_zOrder.begin(), m_zOrder.end(), hwnd), m_zOrder.end());
}
