#include "framework/window/WindowWidget.h"

#include "framework/gfx/DC.h"
#include "framework/gfx/Rgn.h"
#include "framework/window/InputRouter.h"
#include "framework/window/WindowManager.h"
#include "framework/window/Wnd.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

namespace {

CWindowManager& Manager()
{
    return CWindowManager::Instance();
}

} // namespace

CWindowWidget::CWindowWidget(DWORD style, DWORD exStyle, UINT id, QWidget* parentWidget, Qt::WindowFlags flags)
    : QWidget(parentWidget, flags), m_style(style), m_exStyle(exStyle), m_id(id)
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
}

CWindowWidget::~CWindowWidget()
{
    StopAllTimers();
    if (Manager().Find(m_hwnd) == this) {
        Manager().Unregister(m_hwnd);
    }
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
    setGeometry(clamped);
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

void CWindowWidget::RunPaintCycle()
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
    update(cleared);
}

void CWindowWidget::SurfaceTouched(const QRect& windowRect)
{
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
        router.HandleMouse(this, static_cast<QMouseEvent*>(event));
        event->accept();
        return true;
    case QEvent::Wheel:
        router.HandleWheel(this, static_cast<QWheelEvent*>(event));
        event->accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const HWND focus = router.GetFocus();
        router.HandleKey(focus != nullptr ? focus : m_hwnd, static_cast<QKeyEvent*>(event));
        event->accept();
        return true;
    }
    case QEvent::ShortcutOverride:
        event->accept();
        return true;
    case QEvent::FocusIn:
        router.OnQtFocusIn(m_hwnd);
        return true;
    case QEvent::FocusOut:
        router.OnQtFocusOut(m_hwnd, static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason);
        return true;
    case QEvent::Leave:
        if (isWindow()) {
            router.HandleLeaveTopLevel(this);
        }
        return true;
    default:
        return QWidget::event(event);
    }
}

void CWindowWidget::paintEvent(QPaintEvent* event)
{
    RunPaintCycle();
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

void CWindowWidget::resizeEvent(QResizeEvent* /*event*/)
{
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
        const WPARAM state = isMinimized() ? SIZE_MINIMIZED : (isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED);
        if (state != m_sizeState) {
            m_sizeState = state;
            SendSizeMessage();
        }
    }
    QWidget::changeEvent(event);
}
