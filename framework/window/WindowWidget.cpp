#include "framework/window/WindowWidget.h"

#include "framework/window/Cursor.h"

#include "framework/gfx/DC.h"
#include "framework/gfx/Rgn.h"
#include "framework/window/InputRouter.h"
#include "framework/window/MovingMessage.h"
#include "framework/window/WindowManager.h"
#include "framework/window/Wnd.h"

#include <QApplication>
#include <QApplicationStateChangeEvent>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace {

CWindowManager& Manager()
{
    return CWindowManager::Instance();
}

// The Qt window flags of a top-level window with these styles. A window
// that takes neither input nor activation (a tool tip) is an overlay the
// window manager neither places, decorates nor focuses.
Qt::WindowFlags TopLevelFlags(DWORD style, DWORD exStyle)
{
    Qt::WindowFlags flags = (exStyle & WS_EX_TOOLWINDOW) ? Qt::Tool : Qt::Window;
    if ((exStyle & WS_EX_TRANSPARENT) && (exStyle & WS_EX_NOACTIVATE)) {
        flags = Qt::ToolTip;
    }
    if ((style & WS_CAPTION) != WS_CAPTION) {
        flags |= Qt::FramelessWindowHint;
    }
    flags.setFlag(Qt::WindowStaysOnTopHint, exStyle & WS_EX_TOPMOST);
    flags.setFlag(Qt::WindowDoesNotAcceptFocus, exStyle & WS_EX_NOACTIVATE);
    flags.setFlag(Qt::WindowTransparentForInput, exStyle & WS_EX_TRANSPARENT);
    return flags;
}

// The virtual-key code of a Qt key (numeric keypad keys get the keypad codes).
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

SInputModifiers ModifiersFrom(Qt::KeyboardModifiers modifiers)
{
    SInputModifiers result;
    result.shift = modifiers & Qt::ShiftModifier;
    result.control = modifiers & Qt::ControlModifier;
    result.alt = modifiers & Qt::AltModifier;
    result.keypad = modifiers & Qt::KeypadModifier;
    return result;
}

WPARAM ButtonsFrom(Qt::MouseButtons buttons)
{
    WPARAM keys = 0;
    keys |= (buttons & Qt::LeftButton) ? MK_LBUTTON : 0;
    keys |= (buttons & Qt::RightButton) ? MK_RBUTTON : 0;
    keys |= (buttons & Qt::MiddleButton) ? MK_MBUTTON : 0;
    return keys;
}

EMouseButton ButtonFrom(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return EMouseButton::Left;
    case Qt::RightButton:
        return EMouseButton::Right;
    case Qt::MiddleButton:
        return EMouseButton::Middle;
    default:
        return EMouseButton::None;
    }
}

POINT PointFrom(const QPointF& global)
{
    const QPoint point = global.toPoint();
    return {point.x(), point.y()};
}

SWheelInput WheelInputFrom(const QWheelEvent& event)
{
    SWheelInput input;
    input.delta = event.angleDelta().y();
    input.buttons = ButtonsFrom(event.buttons());
    input.modifiers = ModifiersFrom(event.modifiers());
    input.screen = PointFrom(event.globalPosition());
    input.timeMs = event.timestamp();
    return input;
}

// The top-level window that last took the activation and may have it. GUI thread only.
QPointer<QWidget>& LastActivated()
{
    static QPointer<QWidget> window;
    return window;
}

// Tells the router when the program loses the activation. It watches only
// the events sent to the application object itself.
class CApplicationWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == QCoreApplication::instance() && EndsActivation(*event)) {
            CInputRouter::Instance().HandleApplicationDeactivated();
        }
        return false;
    }

private:
    static bool EndsActivation(const QEvent& event)
    {
        switch (event.type()) {
        case QEvent::ApplicationDeactivate:
            return true;
        case QEvent::ApplicationStateChange:
            return static_cast<const QApplicationStateChangeEvent&>(event).applicationState() != Qt::ApplicationActive;
        default:
            return false;
        }
    }
};

} // namespace

CWindowWidget::CWindowWidget(DWORD style, DWORD exStyle, UINT id, HWND owner, QWidget* parentWidget)
    : QWidget(parentWidget, (style & WS_CHILD) ? Qt::Widget : TopLevelFlags(style, exStyle)), m_style(style),
      m_exStyle(exStyle), m_id(id), m_owner(owner)
{
    m_hwnd = Manager().Register(this);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    if (isWindow() && (exStyle & WS_EX_LAYERED)) {
        setAttribute(Qt::WA_TranslucentBackground);
    }
    if (isWindow() && (exStyle & WS_EX_NOACTIVATE)) {
        setAttribute(Qt::WA_ShowWithoutActivating);
    }
    setAttribute(Qt::WA_TransparentForMouseEvents, exStyle & WS_EX_TRANSPARENT);
}

CWindowWidget::~CWindowWidget()
{
    StopAllTimers();
    if (Manager().Find(m_hwnd) == this) {
        Manager().Unregister(m_hwnd);
    }
}

CWnd* CWindowWidget::Below(const CWnd* wnd) const
{
    const auto self = std::find(m_chain.begin(), m_chain.end(), wnd);
    if (self == m_chain.end() || self == m_chain.begin()) {
        return nullptr;
    }
    return *(self - 1);
}

void CWindowWidget::RemoveObject(const CWnd* wnd)
{
    m_chain.erase(std::remove(m_chain.begin(), m_chain.end(), wnd), m_chain.end());
}

std::vector<CWnd*> CWindowWidget::TakeObjects()
{
    return std::exchange(m_chain, {});
}

void CWindowWidget::SetExStyle(DWORD exStyle)
{
    const DWORD before = std::exchange(m_exStyle, exStyle);
    ApplyExStyleFlags(before);
}

void CWindowWidget::ApplyExStyleFlags(DWORD before)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, m_exStyle & WS_EX_TRANSPARENT);
    if (!isWindow()) {
        return;
    }
    if ((m_exStyle & WS_EX_LAYERED) && !(before & WS_EX_LAYERED)) {
        setAttribute(Qt::WA_TranslucentBackground);
    }
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, m_exStyle & WS_EX_TOPMOST);
    flags.setFlag(Qt::WindowDoesNotAcceptFocus, m_exStyle & WS_EX_NOACTIVATE);
    flags.setFlag(Qt::WindowTransparentForInput, m_exStyle & WS_EX_TRANSPARENT);
    if (flags == windowFlags()) {
        return;
    }
    // New flags hide a shown window: show it again.
    const bool visible = isVisible();
    setWindowFlags(flags);
    if (visible) {
        show();
    }
}

HCURSOR CWindowWidget::SetWindowCursor(HCURSOR cursor)
{
    const HCURSOR previous = std::exchange(m_cursor, cursor);
    setCursor(CursorForHandle(cursor));
    return previous;
}

void CWindowWidget::ChangeSizeState(WPARAM state)
{
    if (m_sizeState == state) {
        return;
    }
    const WPARAM before = m_sizeState;
    m_sizeState = state;
    if (isWindow() && state == SIZE_MINIMIZED) {
        HideOwnedWindows();
    } else if (isWindow() && before == SIZE_MINIMIZED) {
        ShowOwnedWindowsAgain();
    }
    SendSizeMessage();
}

void CWindowWidget::HideOwnedWindows()
{
    for (const HWND owned : Manager().OwnedBy(m_hwnd)) {
        CWindowWidget* widget = Manager().Find(owned);
        if (widget == nullptr || !widget->isWindow() || widget->isHidden()) {
            continue;
        }
        widget->hide();
        m_hiddenWithOwner.push_back(owned);
    }
}

void CWindowWidget::ShowOwnedWindowsAgain()
{
    const std::vector<HWND> hidden = std::move(m_hiddenWithOwner);
    m_hiddenWithOwner.clear();
    for (const HWND owned : hidden) {
        // Destroyed meanwhile: the handle finds nothing.
        if (CWnd* wnd = CWnd::FromHandle(owned)) {
            wnd->ShowWindow(SW_SHOWNA);
        }
    }
}

bool CWindowWidget::DeferShowUntilRestore(HWND owned)
{
    if (m_sizeState != SIZE_MINIMIZED) {
        return false;
    }
    if (std::find(m_hiddenWithOwner.begin(), m_hiddenWithOwner.end(), owned) == m_hiddenWithOwner.end()) {
        m_hiddenWithOwner.push_back(owned);
    }
    return true;
}

void CWindowWidget::ForgetDeferredShow(HWND owned)
{
    m_hiddenWithOwner.erase(std::remove(m_hiddenWithOwner.begin(), m_hiddenWithOwner.end(), owned),
                            m_hiddenWithOwner.end());
}

void CWindowWidget::ForgetDC(const CDC* dc)
{
    m_liveDCs.erase(std::remove(m_liveDCs.begin(), m_liveDCs.end(), dc), m_liveDCs.end());
}

void CWindowWidget::DetachDCs()
{
    for (CDC* dc : m_liveDCs) {
        dc->AttachImage(nullptr, QPoint(), QRegion());
    }
    m_liveDCs.clear();
}

void CWindowWidget::SetLayeredAttributes(COLORREF key, BYTE alpha, DWORD flags)
{
    if (flags & LWA_ALPHA) {
        m_layeredAlpha = alpha;
    }
    m_hasColourKey = flags & LWA_COLORKEY;
    m_colourKey = key;
    if (m_hasColourKey) {
        ApplyColourKeyMask();
    }
    update();
}

void CWindowWidget::SetLayeredContent(const QImage* source, const QPoint& sourceOrigin, BYTE alpha)
{
    m_layeredAlpha = alpha;
    m_contentFromLayeredUpdate = true;
    if (source != nullptr) {
        QPainter painter(&m_surface);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(0, 0), *source, QRect(sourceOrigin, size()));
    }
    update();
}

SMouseInput CWindowWidget::MouseInputFrom(const QMouseEvent& event)
{
    SMouseInput input;
    switch (event.type()) {
    case QEvent::MouseButtonPress:
        input.action = EMouseAction::Press;
        break;
    case QEvent::MouseButtonRelease:
        input.action = EMouseAction::Release;
        break;
    case QEvent::MouseButtonDblClick:
        input.action = EMouseAction::DoubleClick;
        break;
    default:
        input.action = EMouseAction::Move;
        break;
    }
    input.button = ButtonFrom(event.button());
    input.buttons = ButtonsFrom(event.buttons());
    input.modifiers = ModifiersFrom(event.modifiers());
    input.screen = PointFrom(event.globalPosition());
    input.timeMs = event.timestamp();
    return input;
}

SKeyInput CWindowWidget::KeyInputFrom(const QKeyEvent& event)
{
    SKeyInput input;
    input.action = event.type() == QEvent::KeyRelease ? EKeyAction::Release : EKeyAction::Press;
    input.virtualKey = VirtualKeyFromQt(event.key(), event.modifiers());
    input.text = event.text().toStdU32String();
    input.modifiers = ModifiersFrom(event.modifiers());
    input.autoRepeat = event.isAutoRepeat();
    input.nativeKeysym = event.nativeVirtualKey();
    input.timeMs = event.timestamp();
    return input;
}

bool CWindowWidget::IsNonActivating(const QWidget* topLevel)
{
    const auto* window = dynamic_cast<const CWindowWidget*>(topLevel);
    return window != nullptr && (window->ExStyle() & WS_EX_NOACTIVATE);
}

void CWindowWidget::OnWindowActivated()
{
    if (!IsNonActivating(this)) {
        LastActivated() = this;
        return;
    }
    // A platform that activates every window it shows (or a window manager
    // that ignores the hint) gave this window the activation: hand it back.
    QPointer<QWidget> previous = LastActivated();
    QMetaObject::invokeMethod(
        this,
        [previous] {
            if (previous != nullptr && previous->isVisible() && IsNonActivating(QApplication::activeWindow())) {
                previous->activateWindow();
            }
        },
        Qt::QueuedConnection);
}

void CWindowWidget::ForwardFocusOut(HWND hwnd, const QFocusEvent& event)
{
    const bool windowDeactivated = event.reason() == Qt::ActiveWindowFocusReason;
    if (windowDeactivated && IsNonActivating(QApplication::activeWindow())) {
        return; // the activation only passes through a window that never takes it: the focus stays
    }
    CInputRouter::Instance().OnFocusOut(hwnd, windowDeactivated);
}

void CWindowWidget::WatchApplicationState()
{
    static QPointer<CApplicationWatch> watch;
    QCoreApplication* application = QCoreApplication::instance();
    if (watch != nullptr || application == nullptr) {
        return;
    }
    // A child of the application object: it goes when the application does.
    watch = new CApplicationWatch(application);
    application->installEventFilter(watch);
}

void CWindowWidget::RecalculateClientRect()
{
    NCCALCSIZE_PARAMS params;
    params.rgrc[0] = CRect(0, 0, width(), height());
    if (Top() != nullptr) {
        Manager().Send(m_hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
    }
    const CRect client(params.rgrc[0]);
    m_clientRect = QRect(client.left, client.top, std::max(0, client.Width()), std::max(0, client.Height()));
}

void CWindowWidget::ResizeSurface(const QSize& size)
{
    if (m_surface.size() == size) {
        return;
    }
    QImage resized(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    resized.fill(Qt::transparent);
    if (!m_surface.isNull()) {
        QPainter painter(&resized);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, m_surface);
    }
    // Assign in place: DCs hold a pointer to this image.
    m_surface = std::move(resized);
}

void CWindowWidget::ApplyGeometry(const QRect& geometry)
{
    const QRect clamped(geometry.topLeft(), geometry.size().boundedTo(QSize(32767, 32767)).expandedTo(QSize(0, 0)));
    const bool moved = clamped.topLeft() != pos();
    const bool resized = clamped.size() != size() || m_surface.isNull();
    m_placing = true;
    setGeometry(clamped);
    m_placing = false;
    m_placedAt = clamped.topLeft();
    if (resized) {
        ResizeSurface(clamped.size());
        RecalculateClientRect();
        Invalidate(QRegion(rect()), true, true);
        SendSizeMessage();
    }
    if (moved && m_created) {
        const QPoint client = ClientOrigin() + pos();
        Manager().Send(m_hwnd, WM_MOVE, 0, MAKELPARAM(client.x(), client.y()));
    }
}

void CWindowWidget::MoveByUser(const QRect& proposed)
{
    RECT rect{proposed.left(), proposed.top(), proposed.left() + proposed.width(), proposed.top() + proposed.height()};
    if (isWindow() && m_created) {
        const HWND hwnd = m_hwnd;
        Manager().Send(hwnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&rect));
        if (Manager().Find(hwnd) != this) {
            return;
        }
    }
    ApplyGeometry(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
}

void CWindowWidget::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (!isWindow() || !m_created || m_destroying || m_placing || pos() == m_placedAt) {
        return;
    }
    // The window manager moved the window.
    m_placedAt = pos();
    const QPoint client = ClientOrigin() + pos();
    RECT rect{pos().x(), pos().y(), pos().x() + width(), pos().y() + height()};
    const HWND hwnd = m_hwnd;
    Manager().Send(hwnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&rect));
    if (Manager().Find(hwnd) != this) {
        return;
    }
    if (rect.left != pos().x() || rect.top != pos().y() || rect.right - rect.left != width() ||
        rect.bottom - rect.top != height()) {
        ApplyGeometry(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
        return;
    }
    Manager().Send(hwnd, WM_MOVE, 0, MAKELPARAM(client.x(), client.y()));
}

void CWindowWidget::SendSizeMessage()
{
    if (!m_created) {
        return;
    }
    Manager().Send(m_hwnd, WM_SIZE, m_sizeState, MAKELPARAM(m_clientRect.width(), m_clientRect.height()));
}

void CWindowWidget::Invalidate(const QRegion& windowRegion, bool erase, bool frame)
{
    const QRegion region = windowRegion.intersected(rect());
    if (region.isEmpty() && !frame) {
        return;
    }
    m_invalid += region;
    m_eraseRequested = m_eraseRequested || erase;
    m_frameDirty = m_frameDirty || frame;
    update(frame ? QRegion(rect()) : region);
}

void CWindowWidget::Validate(const QRegion& windowRegion)
{
    m_invalid -= windowRegion;
}

void CWindowWidget::RunPaintCycle(const QRegion& composing)
{
    if (m_inPaintCycle || m_destroying || !HasPendingPaint() || Top() == nullptr) {
        return;
    }
    m_inPaintCycle = true;
    const QRegion region = m_invalid.intersected(rect());
    const bool erase = m_eraseRequested;
    const bool frame = m_frameDirty;
    m_invalid = QRegion();
    m_eraseRequested = false;
    m_frameDirty = false;

    // What is repainted starts transparent, so whatever paints no
    // background shows the parent underneath.
    const QRegion nonClient = QRegion(rect()).subtracted(m_clientRect);
    const QRegion cleared = frame ? region.united(nonClient) : region;
    if (!m_contentFromLayeredUpdate) {
        QPainter painter(&m_surface);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& r : cleared) {
            painter.fillRect(r, Qt::transparent);
        }
    }
    const HWND hwnd = m_hwnd;
    if (frame) {
        Manager().Send(hwnd, WM_NCPAINT, 1, 0);
    }
    const QRegion clientPart = region.intersected(m_clientRect);
    if (!clientPart.isEmpty() && Manager().Exists(hwnd)) {
        if (erase) {
            CDC dc;
            dc.AttachImage(&m_surface, ClientOrigin(), clientPart);
            Manager().Send(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc), 0);
        }
        m_paintRegion = clientPart;
        if (Manager().Exists(hwnd)) {
            Manager().Send(hwnd, WM_PAINT, 0, 0);
        }
        m_paintRegion = QRegion();
    }
    m_inPaintCycle = false;
    if (m_hasColourKey) {
        ApplyColourKeyMask();
    }
    // An update inside a paint event would compose the window a second time.
    const QRegion later = cleared.united(m_touchedInCycle).subtracted(composing);
    m_touchedInCycle = QRect();
    if (!later.isEmpty()) {
        update(later);
    }
}

void CWindowWidget::SurfaceTouched(const QRect& windowRect)
{
    if (m_inPaintCycle) {
        m_touchedInCycle |= windowRect;
        return;
    }
    update(windowRect);
}

void CWindowWidget::ApplyColourKeyMask()
{
    CRgn shape;
    shape.CreateFromColourKey(m_surface, m_colourKey);
    setMask(shape.Region().isEmpty() ? QRegion(QRect(0, 0, 1, 1)) : shape.Region());
}

void CWindowWidget::StartTimer(UINT_PTR id, UINT elapseMs)
{
    auto& timer = m_timers[id];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        const HWND hwnd = m_hwnd;
        QObject::connect(timer.get(), &QTimer::timeout, [hwnd, id] { Manager().PostTimer(hwnd, id); });
    }
    timer->start(static_cast<int>(std::max<UINT>(elapseMs, 1)));
}

bool CWindowWidget::StopTimer(UINT_PTR id)
{
    Manager().ForgetTimer(m_hwnd, id);
    return m_timers.erase(id) != 0;
}

void CWindowWidget::StopAllTimers()
{
    for (const auto& entry : m_timers) {
        Manager().ForgetTimer(m_hwnd, entry.first);
    }
    m_timers.clear();
}

bool CWindowWidget::event(QEvent* event)
{
    if (m_destroying) {
        return QWidget::event(event);
    }
    CInputRouter& router = CInputRouter::Instance();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        router.HandleMouse(MouseInputFrom(*static_cast<QMouseEvent*>(event)));
        event->accept();
        return true;
    case QEvent::Wheel: {
        const auto& wheel = *static_cast<QWheelEvent*>(event);
        router.HandleWheel(WheelInputFrom(wheel));
        if (wheel.angleDelta().x() != 0) {
            SWheelInput sideways = WheelInputFrom(wheel);
            sideways.delta = wheel.angleDelta().x();
            router.HandleHorizontalWheel(sideways);
        }
        event->accept();
        return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const HWND focus = router.GetFocus();
        router.HandleKey(focus != nullptr ? focus : m_hwnd, KeyInputFrom(*static_cast<QKeyEvent*>(event)));
        event->accept();
        return true;
    }
    case QEvent::ShortcutOverride:
        event->accept();
        return true;
    case QEvent::FocusIn:
        router.OnFocusIn(m_hwnd);
        return true;
    case QEvent::FocusOut:
        ForwardFocusOut(m_hwnd, *static_cast<QFocusEvent*>(event));
        return true;
    case QEvent::WindowActivate:
        if (isWindow()) {
            OnWindowActivated();
        }
        return QWidget::event(event);
    case QEvent::Leave:
        if (isWindow()) {
            router.HandleLeaveTopLevel(m_hwnd);
        }
        return true;
    default:
        return QWidget::event(event);
    }
}

void CWindowWidget::paintEvent(QPaintEvent* event)
{
    RunPaintCycle(event->region());
    QPainter painter(this);
    const QRegion& area = event->region();
    if (isWindow() && !testAttribute(Qt::WA_TranslucentBackground)) {
        for (const QRect& r : area) {
            painter.fillRect(r, Qt::white);
        }
    }
    if (isWindow() && testAttribute(Qt::WA_TranslucentBackground)) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& r : area) {
            painter.fillRect(r, Qt::transparent);
        }
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setOpacity(m_layeredAlpha / 255.0);
    }
    for (const QRect& r : area) {
        painter.drawImage(r, m_surface, r);
    }
}

WPARAM CWindowWidget::SizingEdge(const QRect& before, const QRect& after)
{
    const bool left = after.left() != before.left();
    const bool right = !left && after.width() != before.width();
    const bool top = after.top() != before.top();
    const bool bottom = !top && after.height() != before.height();
    if (top) {
        return left ? WMSZ_TOPLEFT : (right ? WMSZ_TOPRIGHT : WMSZ_TOP);
    }
    if (bottom) {
        return left ? WMSZ_BOTTOMLEFT : (right ? WMSZ_BOTTOMRIGHT : WMSZ_BOTTOM);
    }
    return left ? WMSZ_LEFT : WMSZ_RIGHT;
}

void CWindowWidget::resizeEvent(QResizeEvent* /*event*/)
{
    if (isWindow() && m_created && !m_destroying && !m_placing && !m_surface.isNull() && m_surface.size() != size()) {
        // The window manager resized the window: WM_SIZING may change the
        // rectangle before the window takes it.
        const QRect before(m_placedAt, m_surface.size());
        const QRect proposed(pos(), size());
        RECT rect{proposed.left(), proposed.top(), proposed.left() + proposed.width(),
                  proposed.top() + proposed.height()};
        const HWND hwnd = m_hwnd;
        Manager().Send(hwnd, WM_SIZING, SizingEdge(before, proposed), reinterpret_cast<LPARAM>(&rect));
        if (Manager().Find(hwnd) != this) {
            return;
        }
        const QRect wanted(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
        if (wanted != proposed) {
            ApplyGeometry(wanted);
            return;
        }
    }
    // A window manager may resize a top-level window: follow it.
    if (m_surface.size() != size()) {
        ResizeSurface(size());
        RecalculateClientRect();
        Invalidate(QRegion(rect()), true, true);
        SendSizeMessage();
    }
}

void CWindowWidget::closeEvent(QCloseEvent* event)
{
    // The desktop's close button: the window decides through WM_SYSCOMMAND / WM_CLOSE.
    event->ignore();
    if (!m_destroying && m_created) {
        Manager().Post(m_hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
}

void CWindowWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange && isWindow() && m_created && !m_destroying) {
        ChangeSizeState(isMinimized() ? SIZE_MINIMIZED : (isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED));
    }
    QWidget::changeEvent(event);
}
