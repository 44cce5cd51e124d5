#include "framework/window/Wnd.h"

#include "framework/window/HorizontalWheel.h"
#include "framework/window/InputRouter.h"
#include "framework/window/StandardScrollBars.h"
#include "framework/window/StartShowState.h"
#include "framework/window/WindowManager.h"
#include "framework/window/WindowWidget.h"

#include "framework/gfx/GfxQt.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace {

CWindowManager& Manager()
{
    return CWindowManager::Instance();
}
CInputRouter& Router()
{
    return CInputRouter::Instance();
}

CWindowWidget* WidgetOf(HWND hwnd)
{
    return Manager().Find(hwnd);
}

CWnd* ObjectOf(CWindowWidget* widget)
{
    return widget == nullptr ? nullptr : widget->Top();
}

CWindowWidget* ParentWindowOf(const CWindowWidget* widget)
{
    if (widget == nullptr || widget->isWindow()) {
        return nullptr;
    }
    return dynamic_cast<CWindowWidget*>(widget->parentWidget());
}

std::vector<CWindowWidget*> ChildWindowsOf(const CWindowWidget* widget)
{
    std::vector<CWindowWidget*> children;
    for (QObject* object : widget->children()) {
        auto* child = dynamic_cast<CWindowWidget*>(object);
        if (child != nullptr && !child->isWindow() && !child->IsDestroying()) {
            children.push_back(child);
        }
    }
    return children;
}

CaptionObserver& Observer()
{
    static CaptionObserver observer;
    return observer;
}

// A top-level window's caption is also the title the desktop shows (task
// bar, window list), and observers learn of it.
void NotifyCaption(CWindowWidget* widget, const std::string& caption)
{
    if (widget == nullptr || !widget->isWindow()) {
        return;
    }
    widget->setWindowTitle(QString::fromStdString(caption));
    if (Observer()) {
        Observer()(widget->Handle(), caption);
    }
}

QRect ScreenGeometry()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen == nullptr ? QRect(0, 0, 800, 600) : screen->geometry();
}

} // namespace

const CWnd* const CWnd::HWND_TOPMOST = reinterpret_cast<const CWnd*>(static_cast<std::intptr_t>(-1));
const CWnd* const CWnd::HWND_NOTOPMOST = reinterpret_cast<const CWnd*>(static_cast<std::intptr_t>(-2));
const CWnd* const CWnd::HWND_TOP = nullptr;

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    if (m_deletedFlag != nullptr) {
        *m_deletedFlag = true; // a message to this object is being handled
    }
    CWindowWidget* widget = Widget();
    if (widget == nullptr) {
        return;
    }
    if (OwnsWindow()) {
        DestroyWindow();
    } else {
        UnsubclassWindow();
    }
}

CWindowWidget* CWnd::Widget() const
{
    return WidgetOf(m_hWnd);
}

bool CWnd::OwnsWindow() const
{
    const CWindowWidget* widget = Widget();
    return widget != nullptr && widget->Creator() == this;
}

QWidget* CWnd::GetWidget() const
{
    return Widget();
}

std::uintptr_t CWnd::GetNativeWindowId() const
{
    const CWindowWidget* widget = Widget();
    if (widget == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) {
        return 0;
    }
    return static_cast<std::uintptr_t>(widget->window()->winId());
}

CWnd* CWnd::FromHandle(HWND hwnd)
{
    return ObjectOf(WidgetOf(hwnd));
}

BOOL CWnd::CreateEx(DWORD exStyle, const std::string& text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateWindowObject(exStyle, text, style, rect, parent, id);
}

BOOL CWnd::CreateWindowObject(DWORD exStyle, const std::string& text, DWORD style, const RECT& rect, CWnd* parent,
                              UINT id)
{
    if (m_hWnd != nullptr || QCoreApplication::instance() == nullptr) {
        return FALSE;
    }
    const bool child = style & WS_CHILD;
    CWindowWidget* parentWidget = parent == nullptr ? nullptr : parent->Widget();
    if (child && parentWidget == nullptr) {
        return FALSE;
    }
    QWidget* hostParent = parentWidget;
    HWND owner = nullptr;
    if (!child) {
        // A top-level window; its parent argument is its owner, which it stays above.
        // Qt keeps it above the owner's top-level window; the layer remembers the exact owner.
        CWnd* ownerTop = parent == nullptr ? nullptr : parent->GetTopLevelParent();
        hostParent = ownerTop == nullptr ? nullptr : ownerTop->Widget();
        owner = parent == nullptr ? nullptr : parent->m_hWnd;
    }
    auto* widget = new CWindowWidget(style & ~WS_VISIBLE, exStyle, id, owner, hostParent);
    widget->PushObject(this);
    widget->SetText(text);
    widget->SetWindowEnabled(!(style & WS_DISABLED));
    widget->hide();
    m_hWnd = widget->Handle();

    const CRect r(rect);
    QPoint topLeft(r.left, r.top);
    if (child) {
        topLeft += parentWidget->ClientOrigin();
    }
    widget->ApplyGeometry(QRect(topLeft, QSize(std::max(0, r.Width()), std::max(0, r.Height()))));
    if (Manager().Send(m_hWnd, WM_CREATE, 0, 0) == -1) {
        DestroyWindow();
        return FALSE;
    }
    widget = Widget();
    if (widget == nullptr) {
        return FALSE;
    }
    widget->MarkCreated();
    widget->SendSizeMessage();
    NotifyCaption(widget, widget->Text());
    if (style & WS_VISIBLE) {
        ShowWindow((exStyle & WS_EX_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    }
    return TRUE;
}

BOOL CWnd::DestroyWindow()
{
    CWindowWidget* widget = Widget();
    if (widget == nullptr || widget->IsDestroying()) {
        return FALSE;
    }
    const HWND hwnd = m_hWnd;
    for (HWND owned : Manager().OwnedBy(hwnd)) {
        if (CWnd* wnd = FromHandle(owned)) {
            wnd->DestroyWindow();
        }
    }
    Manager().Send(hwnd, WM_DESTROY, 0, 0);
    widget = WidgetOf(hwnd);
    if (widget == nullptr) {
        return TRUE;
    }
    widget->SetDestroying(true);
    for (CWindowWidget* child : ChildWindowsOf(widget)) {
        child->SetDestroying(false);
        if (CWnd* wnd = child->Top()) {
            wnd->DestroyWindow();
        }
    }
    widget->StopAllTimers();
    widget->hide();
    Router().WindowDestroyed(hwnd);
    NotifyCaption(widget, std::string());
    if (CWnd* top = widget->Top()) {
        top->CallWindowProc(WM_NCDESTROY, 0, 0);
    }
    widget->DetachDCs();
    Manager().Unregister(hwnd);
    const std::vector<CWnd*> chain = widget->TakeObjects();
    for (CWnd* wnd : chain) {
        wnd->m_hWnd = nullptr;
    }
    if (!widget->isWindow()) {
        widget->setParent(nullptr);
    }
    widget->deleteLater();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        (*it)->PostNcDestroy(); // NOTE: may delete the object
    }
    return TRUE;
}

BOOL CWnd::SubclassWindow(HWND hwnd)
{
    CWindowWidget* widget = WidgetOf(hwnd);
    if (widget == nullptr || m_hWnd != nullptr) {
        return FALSE;
    }
    widget->PushObject(this);
    m_hWnd = hwnd;
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    CWnd* item = parent == nullptr ? nullptr : parent->GetDlgItem(id);
    return item != nullptr && SubclassWindow(item->m_hWnd);
}

HWND CWnd::UnsubclassWindow()
{
    CWindowWidget* widget = Widget();
    const HWND hwnd = m_hWnd;
    if (widget != nullptr) {
        widget->RemoveObject(this);
    }
    m_hWnd = nullptr;
    return hwnd;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return Manager().Send(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam, PayloadDeleter deleter)
{
    return Manager().Post(m_hWnd, message, wParam, lParam, deleter) ? TRUE : FALSE;
}

BOOL CWnd::PreTranslateMessage(MSG* /*msg*/)
{
    return FALSE;
}

LRESULT CWnd::CallWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A handler may delete this object (a self-owned window's PostNcDestroy,
    // or its owner dropping it): the destructor raises the flag, and then
    // nothing here touches the object again. Outer calls learn it in turn.
    bool deleted = false;
    bool* const outerDeleted = std::exchange(m_deletedFlag, &deleted);
    const MSG saved = std::exchange(m_current, MSG{m_hWnd, message, wParam, lParam, {}});
    const LRESULT result = WindowProc(message, wParam, lParam);
    if (deleted) {
        if (outerDeleted != nullptr) {
            *outerDeleted = true;
        }
        return result;
    }
    m_current = saved;
    m_deletedFlag = outerDeleted;
    return result;
}

LRESULT CWnd::Default()
{
    return DefWindowProc(m_current.message, m_current.wParam, m_current.lParam);
}

LRESULT CWnd::WindowProc(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    return Default();
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    CWindowWidget* widget = Widget();
    if (CWnd* below = widget == nullptr ? nullptr : widget->Below(this)) {
        return below->CallWindowProc(message, wParam, lParam);
    }
    return ClassWindowProc(message, wParam, lParam);
}

void CWnd::ReflectNotHandled()
{
    CWindowManager::SetReflectHandled(false);
}

LRESULT CWnd::ClassWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    CWindowWidget* widget = Widget();
    if (message >= OCM_BASE && message < OCM_BASE + 0x1000) {
        ReflectNotHandled();
        return 0;
    }
    if (widget == nullptr) {
        return 0;
    }
    switch (message) {
    case WM_NCCALCSIZE: {
        auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
        if (params == nullptr) {
            return 0;
        }
        CRect& r = static_cast<CRect&>(params->rgrc[0]);
        if (widget->Style() & WS_BORDER) {
            r.DeflateRect(1, 1);
        }
        if (widget->Style() & WS_VSCROLL) {
            if (widget->ExStyle() & WS_EX_LEFTSCROLLBAR) {
                r.left += VSCROLL_WIDTH_PX;
            } else {
                r.right -= VSCROLL_WIDTH_PX;
            }
        }
        if (widget->Style() & WS_HSCROLL) {
            r.bottom -= HSCROLL_HEIGHT_PX;
        }
        return 0;
    }
    case WM_NCHITTEST: {
        const QPoint local = widget->mapFromGlobal(QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        if (widget->ClientRect().contains(local)) {
            return HTCLIENT;
        }
        if (!widget->rect().contains(local)) {
            return HTNOWHERE;
        }
        for (const auto& [bar, code] : {std::pair{SB_VERT, HTVSCROLL}, std::pair{SB_HORZ, HTHSCROLL}}) {
            const std::optional<CRect> rect = CStandardScrollBars::BarRect(*widget, bar);
            if (rect && rect->PtInRect(CPoint(local.x(), local.y()))) {
                return code;
            }
        }
        return (widget->Style() & WS_BORDER) ? HTBORDER : HTNOWHERE;
    }
    case WM_NCPAINT: {
        if (widget->Style() & WS_BORDER) {
            CWindowDC dc(this);
            CBrush frame(RGB(130, 135, 144));
            dc.FrameRect(CRect(0, 0, widget->width(), widget->height()), &frame);
        }
        if (widget->HasStandardScrollBars()) {
            CWindowDC dc(this);
            CStandardScrollBars::Paint(*widget, dc);
        }
        return 0;
    }
    case WM_ERASEBKGND: {
        auto* dc = reinterpret_cast<CDC*>(wParam);
        const std::optional<COLORREF> colour = widget->EraseColour();
        if (dc == nullptr || !colour) {
            return 0;
        }
        CRect box;
        dc->GetClipBox(&box);
        dc->FillSolidRect(box, *colour);
        return 1;
    }
    case WM_PAINT: {
        CPaintDC dc(this);
        return 0;
    }
    case WM_SETCURSOR:
        ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return TRUE;
    case WM_CLOSE:
        DestroyWindow();
        return 0;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_MINIMIZE:
            ShowWindow(SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(SW_SHOWMAXIMIZED);
            break;
        case SC_RESTORE:
            ShowWindow(SW_RESTORE);
            break;
        case SC_CLOSE:
            SendMessage(WM_CLOSE);
            break;
        default:
            break;
        }
        return 0;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        if (widget->HasStandardScrollBars() &&
            (static_cast<LRESULT>(wParam) == HTVSCROLL || static_cast<LRESULT>(wParam) == HTHSCROLL)) {
            Router().BeginScrollBarTracking(m_hWnd, static_cast<LRESULT>(wParam) == HTVSCROLL ? SB_VERT : SB_HORZ,
                                            QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
            return 0;
        }
        if (message == WM_NCLBUTTONDOWN && static_cast<LRESULT>(wParam) == HTCAPTION) {
            CWnd* top = GetTopLevelParent();
            if (top != nullptr) {
                Router().BeginCaptionDrag(top->m_hWnd, QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
            }
        }
        return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        // Unhandled wheel turns go to the parent.
        if (CWnd* parent = GetParent()) {
            return parent->SendMessage(message, wParam, lParam);
        }
        return 0;
    case WM_SETTEXT:
        widget->SetText(lParam == 0 ? std::string() : std::string(reinterpret_cast<const char*>(lParam)));
        if (widget->IsCreated()) {
            NotifyCaption(widget, widget->Text());
        }
        return TRUE;
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(widget->Text().size());
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<char*>(lParam);
        if (buffer == nullptr || wParam == 0) {
            return 0;
        }
        const std::string& text = widget->Text();
        const std::size_t count = std::min<std::size_t>(text.size(), wParam - 1);
        std::memcpy(buffer, text.data(), count);
        buffer[count] = '\0';
        return static_cast<LRESULT>(count);
    }
    case WM_SETFONT:
        widget->SetFont(reinterpret_cast<const CFont*>(wParam));
        if (lParam != 0) {
            Invalidate();
        }
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(widget->Font());
    default:
        return 0;
    }
}

CWnd* CWnd::GetParent() const
{
    CWindowWidget* widget = Widget();
    if (widget == nullptr) {
        return nullptr;
    }
    if (widget->isWindow()) {
        return FromHandle(widget->Owner());
    }
    return ObjectOf(ParentWindowOf(widget));
}

CWnd* CWnd::GetOwner() const
{
    CWindowWidget* widget = Widget();
    if (widget == nullptr) {
        return nullptr;
    }
    return widget->isWindow() ? FromHandle(widget->Owner()) : GetParent();
}

CWnd* CWnd::GetTopLevelParent() const
{
    CWindowWidget* widget = Widget();
    while (widget != nullptr && !widget->isWindow()) {
        widget = ParentWindowOf(widget);
    }
    return ObjectOf(widget);
}

CWnd* CWnd::GetDlgItem(UINT id) const
{
    CWindowWidget* widget = Widget();
    if (widget == nullptr) {
        return nullptr;
    }
    for (CWindowWidget* child : ChildWindowsOf(widget)) {
        if (child->Id() == id) {
            return child->Top();
        }
    }
    return nullptr;
}

std::vector<CWnd*> CWnd::GetChildren() const
{
    std::vector<CWnd*> children;
    if (CWindowWidget* widget = Widget()) {
        for (CWindowWidget* child : ChildWindowsOf(widget)) {
            if (CWnd* object = child->Top()) {
                children.push_back(object);
            }
        }
    }
    return children;
}

void CWnd::CheckRadioButton(UINT first, UINT last, UINT check)
{
    for (UINT id = first; id <= last; ++id) {
        if (CWnd* button = GetDlgItem(id)) {
            button->SendMessage(BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED);
        }
    }
}

void CWnd::CheckDlgButton(UINT id, UINT state)
{
    if (CWnd* button = GetDlgItem(id)) {
        button->SendMessage(BM_SETCHECK, state);
    }
}

UINT CWnd::IsDlgButtonChecked(UINT id) const
{
    CWnd* button = GetDlgItem(id);
    return button == nullptr ? 0 : static_cast<UINT>(button->SendMessage(BM_GETCHECK));
}

UINT CWnd::GetDlgCtrlID() const
{
    const CWindowWidget* widget = Widget();
    return widget == nullptr ? 0 : widget->Id();
}

void CWnd::SetDlgCtrlID(UINT id)
{
    if (CWindowWidget* widget = Widget()) {
        widget->SetId(id);
    }
}

DWORD CWnd::GetStyle() const
{
    const CWindowWidget* widget = Widget();
    if (widget == nullptr) {
        return 0;
    }
    return widget->Style() | (widget->isHidden() ? 0 : WS_VISIBLE) | (widget->IsWindowEnabled() ? 0 : WS_DISABLED);
}

DWORD CWnd::GetExStyle() const
{
    const CWindowWidget* widget = Widget();
    return widget == nullptr ? 0 : widget->ExStyle();
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags)
{
    CWindowWidget* widget = Widget();
    if (widget == nullptr) {
        return FALSE;
    }
    widget->SetStyle((widget->Style() & ~remove) | (add & ~WS_VISIBLE));
    if (flags & SWP_FRAMECHANGED) {
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    }
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags)
{
    CWindowWidget* widget = Widget();
    if (widget == nullptr) {
        return FALSE;
    }
    widget->SetExStyle((widget->ExStyle() & ~remove) | add);
    if (flags & SWP_FRAMECHANGED) {
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    }
    return TRUE;
}

void CWnd::SetWindowText(const std::string& text)
{
    SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

bool CWnd::SetIconFromFile(const std::string& path)
{
    QWidget* widget = GetWidget();
    const QIcon icon(QString::fromStdString(path));
    if (widget == nullptr || icon.availableSizes().isEmpty()) {
        return false;
    }
    widget->setWindowIcon(icon);
    return true;
}

std::string CWnd::GetWindowText() const
{
    auto* self = const_cast<CWnd*>(this);
    const LRESULT length = self->SendMessage(WM_GETTEXTLENGTH);
    if (length <= 0) {
        return {};
    }
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const LRESULT copied = self->SendMessage(WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(std::max<LRESULT>(0, copied)));
    return text;
}

int CWnd::ReadItemText(UINT lengthMessage, UINT copyMessage, int index, std::string& text, int errorValue) const
{
    auto* self = const_cast<CWnd*>(this);
    const LRESULT length = self->SendMessage(lengthMessage, static_cast<WPARAM>(index));
    if (length < 0) {
        text.clear();
        return errorValue;
    }
    std::string buffer(static_cast<std::size_t>(length) + 1, '\0');
    self->SendMessage(copyMessage, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
    buffer.resize(static_cast<std::size_t>(length));
    text = buffer;
    return static_cast<int>(length);
}

void CWnd::SetFont(const CFont* font, BOOL redraw)
{
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
}

const CFont* CWnd::GetFont() const
{
    return reinterpret_cast<const CFont*>(const_cast<CWnd*>(this)->SendMessage(WM_GETFONT));
}

BOOL CWnd::IsWindowVisible() const
{
    const CWindowWidget* widget = Widget();
    return widget != nullptr && widget->isVisible();
}

BOOL CWnd::IsWindowEnabled() const
{
    const CWindowWidget* widget = Widget();
    return widget != nullptr && widget->IsWindowEnabled();
}

BOOL CWnd::EnableWindow(BOOL enable)
{
    CWindowWidget* widget = Widget();
    if (widget == nullptr) {
        return FALSE;
    }
    const bool wasDisabled = !widget->IsWindowEnabled();
    if (widget->IsWindowEnabled() != static_cast<bool>(enable)) {
        widget->SetWindowEnabled(enable);
        if (!enable && Router().GetFocus() != nullptr) {
            CWindowWidget* focus = WidgetOf(Router().GetFocus());
            if (focus != nullptr && (focus == widget || widget->isAncestorOf(focus))) {
                Router().SetFocus(nullptr);
            }
        }
        SendMessage(WM_ENABLE, enable);
    }
    return wasDisabled;
}

BOOL CWnd::ShowWindow(int command)
{
    CWindowWidget* widget = Widget();
    if (widget == nullptr) {
        return FALSE;
    }
    if (widget->isWindow() && (GetStyle() & WS_POPUP) == 0) {
        command = CStartShowState::ForThisProcess().Apply(command);
    }
    const HWND hwnd = m_hWnd;
    const bool wasVisible = !widget->isHidden();
    CWindowWidget* owner = widget->isWindow() ? WidgetOf(widget->Owner()) : nullptr;
    switch (command) {
    case SW_HIDE:
        if (owner != nullptr) {
            owner->ForgetDeferredShow(hwnd);
        }
        if (wasVisible) {
            SendMessage(WM_SHOWWINDOW, FALSE, 0);
            if ((widget = WidgetOf(hwnd)) != nullptr) {
                widget->hide();
            }
        }
        return wasVisible;
    case SW_MINIMIZE:
        if (widget->isWindow()) {
            widget->showMinimized();
            widget->ChangeSizeState(SIZE_MINIMIZED);
        }
        return wasVisible;
    case SW_SHOWMAXIMIZED:
        if (widget->isWindow()) {
            widget->showMaximized();
            widget->ChangeSizeState(SIZE_MAXIMIZED);
        }
        return wasVisible;
    case SW_RESTORE:
        if (widget->isWindow()) {
            widget->showNormal();
            widget->ChangeSizeState(SIZE_RESTORED);
        }
        return wasVisible;
    default:
        break;
    }
    // An owned window waits for its minimised owner's restore, unless it
    // runs modally (a message box shows at once, above the desktop).
    if (!wasVisible && owner != nullptr && !widget->RunsModally() && owner->DeferShowUntilRestore(hwnd)) {
        return wasVisible;
    }
    if (!wasVisible) {
        SendMessage(WM_SHOWWINDOW, TRUE, 0);
        widget = WidgetOf(hwnd);
        if (widget == nullptr) {
            return FALSE;
        }
    }
    if (widget->isWindow()) {
        const bool activate =
            command != SW_SHOWNA && command != SW_SHOWNOACTIVATE && !(widget->ExStyle() & WS_EX_NOACTIVATE);
        widget->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
        widget->show();
        widget->raise();
        Router().BringToTop(hwnd);
        if (activate) {
            widget->activateWindow();
        }
    } else {
        widget->show();
    }
    return wasVisible;
}

BOOL CWnd::IsIconic() const
{
    const CWindowWidget* widget = Widget();
    return widget != nullptr && widget->SizeState() == SIZE_MINIMIZED;
}

void CWnd::GetClientRect(RECT* rect) const
{
    const CWindowWidget* widget = Widget();
    if (rect == nullptr) {
        return;
    }
    *rect = widget == nullptr ? CRect() : CRect(0, 0, widget->ClientRect().width(), widget->ClientRect().height());
}

void CWnd::GetWindowRect(RECT* rect) const
{
    const CWindowWidget* widget = Widget();
    if (rect == nullptr) {
        return;
    }
    if (widget == nullptr) {
        *rect = CRect();
        return;
    }
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    *rect = CRect(origin.x(), origin.y(), origin.x() + widget->width(), origin.y() + widget->height());
}

void CWnd::ClientToScreen(POINT* point) const
{
    const CWindowWidget* widget = Widget();
    if (widget == nullptr || point == nullptr) {
        return;
    }
    const QPoint global = widget->mapToGlobal(widget->ClientOrigin() + QPoint(point->x, point->y));
    *point = {global.x(), global.y()};
}

void CWnd::ClientToScreen(RECT* rect) const
{
    if (rect == nullptr) {
        return;
    }
    POINT topLeft{rect->left, rect->top};
    POINT bottomRight{rect->right, rect->bottom};
    ClientToScreen(&topLeft);
    ClientToScreen(&bottomRight);
    *rect = CRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

void CWnd::ScreenToClient(POINT* point) const
{
    const CWindowWidget* widget = Widget();
    if (widget == nullptr || point == nullptr) {
        return;
    }
    const QPoint local = widget->mapFromGlobal(QPoint(point->x, point->y)) - widget->ClientOrigin();
    *point = {local.x(), local.y()};
}

void CWnd::ScreenToClient(RECT* rect) const
{
    if (rect == nullptr) {
        return;
    }
    POINT topLeft{rect->left, rect->top};
    POINT bottomRight{rect->right, rect->bottom};
    ScreenToClient(&topLeft);
    ScreenToClient(&bottomRight);
    *rect = CRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint)
{
    SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

void CWnd::MoveWindow(const RECT& rect, BOOL repaint)
{
    const CRect r(rect);
    MoveWindow(r.left, r.top, r.Width(), r.Height(), repaint);
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags)
{
    CWindowWidget* widget = Widget();
    if (widget == nullptr) {
        return FALSE;
    }
    const HWND hwnd = m_hWnd;
    if (!(flags & SWP_NOZORDER) && widget->isWindow() &&
        (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST)) {
        const DWORD exStyle = widget->ExStyle();
        widget->SetExStyle(insertAfter == HWND_TOPMOST ? (exStyle | WS_EX_TOPMOST) : (exStyle & ~WS_EX_TOPMOST));
    }
    QPoint position = widget->pos();
    if (!(flags & SWP_NOMOVE)) {
        position = QPoint(x, y);
        if (CWindowWidget* parent = ParentWindowOf(widget)) {
            position += parent->ClientOrigin();
        }
    }
    const QSize size = (flags & SWP_NOSIZE) ? widget->size() : QSize(std::max(0, width), std::max(0, height));
    widget->ApplyGeometry(QRect(position, size));
    if ((widget = WidgetOf(hwnd)) == nullptr) {
        return TRUE;
    }
    if (flags & SWP_FRAMECHANGED) {
        const QRect before = widget->ClientRect();
        widget->RecalculateClientRect();
        widget->Invalidate(QRegion(widget->rect()), true, true);
        if (before.size() != widget->ClientRect().size()) {
            widget->SendSizeMessage();
        }
    }
    if (!(flags & SWP_NOZORDER) && insertAfter != HWND_NOTOPMOST && widget->isVisible()) {
        widget->raise();
        if (widget->isWindow()) {
            Router().BringToTop(hwnd);
        }
    }
    if (flags & SWP_SHOWWINDOW) {
        ShowWindow((flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    } else if (flags & SWP_HIDEWINDOW) {
        ShowWindow(SW_HIDE);
    }
    return TRUE;
}

void CWnd::CenterWindow(CWnd* alternateOwner)
{
    CWindowWidget* widget = Widget();
    if (widget == nullptr) {
        return;
    }
    CWnd* reference = alternateOwner != nullptr ? alternateOwner : GetOwner();
    QRect area = ScreenGeometry();
    if (reference != nullptr && reference->IsWindowVisible()) {
        CRect r;
        reference->GetWindowRect(&r);
        area = ToQRect(r);
    }
    // QRect::center() rounds down over an even size: split the spare room instead.
    const QPoint topLeft =
        area.topLeft() + QPoint((area.width() - widget->width()) / 2, (area.height() - widget->height()) / 2);
    if (widget->isWindow()) {
        SetWindowPos(nullptr, topLeft.x(), topLeft.y(), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
}

void CWnd::BringWindowToTop()
{
    CWnd* top = GetTopLevelParent();
    CWindowWidget* widget = top == nullptr ? nullptr : top->Widget();
    if (widget == nullptr) {
        return;
    }
    widget->raise();
    Router().BringToTop(top->m_hWnd);
}

BOOL CWnd::SetForegroundWindow()
{
    CWnd* top = GetTopLevelParent();
    CWindowWidget* widget = top == nullptr ? nullptr : top->Widget();
    if (widget == nullptr) {
        return FALSE;
    }
    BringWindowToTop();
    if (widget->ExStyle() & WS_EX_NOACTIVATE) {
        return FALSE; // raised, never activated
    }
    widget->activateWindow();
    return TRUE;
}

BOOL CWnd::IsChild(const CWnd* wnd) const
{
    const CWindowWidget* self = Widget();
    const CWindowWidget* other = wnd == nullptr ? nullptr : wnd->Widget();
    for (const CWindowWidget* current = ParentWindowOf(other); current != nullptr && self != nullptr;
         current = ParentWindowOf(current)) {
        if (current == self) {
            return TRUE;
        }
    }
    return FALSE;
}

void CWnd::InvalidateRect(const RECT* rect, BOOL erase)
{
    CWindowWidget* widget = Widget();
    if (widget == nullptr) {
        return;
    }
    QRegion region(widget->ClientRect());
    if (rect != nullptr) {
        region = region.intersected(ToQRect(*rect).translated(widget->ClientOrigin()));
    }
    widget->Invalidate(region, erase, false);
}

void CWnd::InvalidateRgn(const CRgn* region, BOOL erase)
{
    CWindowWidget* widget = Widget();
    if (widget == nullptr) {
        return;
    }
    QRegion area(widget->ClientRect());
    if (region != nullptr) {
        area = area.intersected(region->Region().translated(widget->ClientOrigin()));
    }
    widget->Invalidate(area, erase, false);
}

void CWnd::ValidateRect(const RECT* rect)
{
    CWindowWidget* widget = Widget();
    if (widget == nullptr) {
        return;
    }
    widget->Validate(rect == nullptr ? QRegion(widget->rect())
                                     : QRegion(ToQRect(*rect).translated(widget->ClientOrigin())));
}

void CWnd::UpdateWindow()
{
    CWindowWidget* widget = Widget();
    if (widget != nullptr && widget->isVisible()) {
        widget->RunPaintCycle();
    }
}

BOOL CWnd::RedrawWindow(const RECT* rect, const CRgn* region, UINT flags)
{
    CWindowWidget* widget = Widget();
    if (widget == nullptr) {
        return FALSE;
    }
    if (flags & RDW_INVALIDATE) {
        QRegion area = (flags & RDW_FRAME) ? QRegion(widget->rect()) : QRegion(widget->ClientRect());
        if (rect != nullptr) {
            area = area.intersected(ToQRect(*rect).translated(widget->ClientOrigin()));
        } else if (region != nullptr) {
            area = area.intersected(region->Region().translated(widget->ClientOrigin()));
        }
        widget->Invalidate(area, flags & RDW_ERASE, flags & RDW_FRAME);
    }
    if (flags & RDW_ALLCHILDREN) {
        for (CWindowWidget* child : ChildWindowsOf(widget)) {
            if (CWnd* wnd = child->Top()) {
                wnd->RedrawWindow(nullptr, nullptr, flags);
            }
        }
    }
    if (flags & RDW_UPDATENOW) {
        UpdateWindow();
    }
    return TRUE;
}

BOOL CWnd::GetUpdateRect(RECT* rect) const
{
    const CWindowWidget* widget = Widget();
    if (widget == nullptr) {
        return FALSE;
    }
    const QRect box = widget->PendingRegion().boundingRect().translated(-widget->ClientOrigin());
    if (rect != nullptr) {
        *rect = box.isEmpty() ? CRect() : FromQRect(box);
    }
    return !box.isEmpty();
}

CDC* CWnd::GetDC()
{
    CWindowWidget* widget = Widget();
    auto* dc = new CDC();
    if (widget != nullptr) {
        dc->AttachImage(&widget->Surface(), widget->ClientOrigin(), QRegion(widget->ClientRect()),
                        [widget](const QRect& r) { widget->SurfaceTouched(r); });
        widget->TrackDC(dc);
    }
    return dc;
}

CDC* CWnd::GetWindowDC()
{
    CWindowWidget* widget = Widget();
    auto* dc = new CDC();
    if (widget != nullptr) {
        dc->AttachImage(&widget->Surface(), QPoint(0, 0), QRegion(widget->rect()),
                        [widget](const QRect& r) { widget->SurfaceTouched(r); });
        widget->TrackDC(dc);
    }
    return dc;
}

int CWnd::ReleaseDC(CDC* dc)
{
    if (dc == nullptr) {
        return 0;
    }
    if (CWindowWidget* widget = Widget()) {
        widget->ForgetDC(dc);
    }
    delete dc;
    return 1;
}

int CWnd::SetWindowRgn(const CRgn* region, BOOL redraw)
{
    CWindowWidget* widget = Widget();
    if (widget == nullptr) {
        return 0;
    }
    if (region == nullptr || region->IsEmpty()) {
        widget->clearMask();
    } else {
        widget->setMask(region->Region());
    }
    if (redraw) {
        widget->update();
    }
    return 1;
}

BOOL CWnd::UpdateLayeredWindow(const CDC* source, const POINT* sourcePoint, const POINT* position, const SIZE* size,
                               BYTE constantAlpha)
{
    CWindowWidget* widget = Widget();
    if (widget == nullptr || !(widget->ExStyle() & WS_EX_LAYERED) || !widget->isWindow()) {
        return FALSE;
    }
    QRect geometry = widget->geometry();
    if (position != nullptr) {
        geometry.moveTopLeft(QPoint(position->x, position->y));
    }
    if (size != nullptr) {
        geometry.setSize(QSize(size->cx, size->cy));
    }
    widget->ApplyGeometry(geometry);
    const QPoint from = sourcePoint == nullptr ? QPoint() : QPoint(sourcePoint->x, sourcePoint->y);
    widget->SetLayeredContent(source == nullptr ? nullptr : source->TargetImage(), from, constantAlpha);
    return TRUE;
}

BOOL CWnd::SetLayeredWindowAttributes(COLORREF key, BYTE alpha, DWORD flags)
{
    CWindowWidget* widget = Widget();
    if (widget == nullptr || !(widget->ExStyle() & WS_EX_LAYERED)) {
        return FALSE;
    }
    widget->SetLayeredAttributes(key, alpha, flags);
    return TRUE;
}

BYTE CWnd::GetLayeredAlpha() const
{
    const CWindowWidget* widget = Widget();
    return widget == nullptr ? 0 : widget->LayeredAlpha();
}

CWnd* CWnd::SetCapture()
{
    return FromHandle(Router().SetCapture(m_hWnd));
}
CWnd* CWnd::SetFocus()
{
    return FromHandle(Router().SetFocus(m_hWnd));
}
CWnd* CWnd::GetFocus()
{
    return FromHandle(Router().GetFocus());
}
CWnd* CWnd::GetCapture()
{
    return FromHandle(Router().GetCapture());
}
BOOL CWnd::ReleaseCapture()
{
    return Router().ReleaseCapture();
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs)
{
    CWindowWidget* widget = Widget();
    if (widget == nullptr) {
        return 0;
    }
    widget->StartTimer(id, elapseMs);
    return id;
}

BOOL CWnd::KillTimer(UINT_PTR id)
{
    CWindowWidget* widget = Widget();
    return widget != nullptr && widget->StopTimer(id);
}

namespace {

bool IsScrollBar(int bar)
{
    return bar == SB_HORZ || bar == SB_VERT;
}

DWORD ScrollStyle(int bar)
{
    return bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL;
}

} // namespace

void CWnd::UseStandardScrollBars()
{
    CWindowWidget* widget = Widget();
    if (widget == nullptr || widget->HasStandardScrollBars()) {
        return;
    }
    widget->SetStandardScrollBars(true);
    widget->Invalidate(QRegion(), false, true);
}

BOOL CWnd::GetScrollInfo(int bar, SCROLLINFO* info, UINT mask) const
{
    const CWindowWidget* widget = Widget();
    if (widget == nullptr || info == nullptr || !IsScrollBar(bar)) {
        return FALSE;
    }
    const SCROLLINFO& state = widget->Scroll(bar);
    if (mask & SIF_RANGE) {
        info->nMin = state.nMin;
        info->nMax = state.nMax;
    }
    if (mask & SIF_PAGE) {
        info->nPage = state.nPage;
    }
    if (mask & SIF_POS) {
        info->nPos = state.nPos;
    }
    if (mask & SIF_TRACKPOS) {
        info->nTrackPos = state.nTrackPos;
    }
    info->fMask = mask;
    return TRUE;
}

int CWnd::SetScrollInfo(int bar, const SCROLLINFO* info, BOOL redraw)
{
    CWindowWidget* widget = Widget();
    if (widget == nullptr || info == nullptr || !IsScrollBar(bar)) {
        return 0;
    }
    SCROLLINFO state = widget->Scroll(bar);
    if (info->fMask & SIF_RANGE) {
        state.nMin = info->nMin;
        state.nMax = std::max(info->nMin, info->nMax);
    }
    if (info->fMask & SIF_PAGE) {
        state.nPage = info->nPage;
    }
    if (info->fMask & SIF_POS) {
        state.nPos = info->nPos;
    }
    state.nPos = std::clamp(state.nPos, state.nMin, CScrollBarGeometry::HighestPosition(state));
    if (Router().ScrollTracker().PressedPart(m_hWnd, bar) != EScrollBarPart::Thumb) {
        state.nTrackPos = state.nPos;
    }
    widget->SetScroll(bar, state);
    if (widget->HasStandardScrollBars()) {
        // A bar with nothing to scroll hides, or with SIF_DISABLENOSCROLL
        // stays, disabled.
        const bool scrolls = CScrollBarGeometry::Scrolls(state);
        const bool keep = (info->fMask & SIF_DISABLENOSCROLL) != 0;
        widget->SetScrollBarDisabled(bar, !scrolls);
        ShowScrollBar(bar, scrolls || keep);
        if (redraw && IsWindow(m_hWnd)) {
            widget->Invalidate(QRegion(), false, true);
        }
    }
    return state.nPos;
}

int CWnd::GetScrollPos(int bar) const
{
    SCROLLINFO info;
    return GetScrollInfo(bar, &info, SIF_POS) ? info.nPos : 0;
}

int CWnd::SetScrollPos(int bar, int position, BOOL redraw)
{
    const int previous = GetScrollPos(bar);
    SCROLLINFO info;
    info.fMask = SIF_POS;
    info.nPos = position;
    SetScrollInfo(bar, &info, redraw);
    return previous;
}

BOOL CWnd::GetScrollRange(int bar, int* minimum, int* maximum) const
{
    SCROLLINFO info;
    if (minimum == nullptr || maximum == nullptr || !GetScrollInfo(bar, &info, SIF_RANGE)) {
        return FALSE;
    }
    *minimum = info.nMin;
    *maximum = info.nMax;
    return TRUE;
}

BOOL CWnd::SetScrollRange(int bar, int minimum, int maximum, BOOL redraw)
{
    SCROLLINFO info;
    info.fMask = SIF_RANGE;
    info.nMin = minimum;
    info.nMax = maximum;
    return IsScrollBar(bar) && Widget() != nullptr ? (SetScrollInfo(bar, &info, redraw), TRUE) : FALSE;
}

BOOL CWnd::ShowScrollBar(int bar, BOOL show)
{
    CWindowWidget* widget = Widget();
    if (widget == nullptr || !(IsScrollBar(bar) || bar == SB_BOTH)) {
        return FALSE;
    }
    const DWORD styles = bar == SB_BOTH ? (WS_HSCROLL | WS_VSCROLL) : ScrollStyle(bar);
    const DWORD wanted = show ? styles : 0;
    if ((widget->Style() & styles) != wanted) {
        ModifyStyle(styles & ~wanted, wanted, SWP_FRAMECHANGED);
    }
    return TRUE;
}

const QImage& CWnd::GetSurface() const
{
    static const QImage empty;
    CWindowWidget* widget = Widget();
    return widget == nullptr ? empty : widget->Surface();
}

QImage CWnd::RenderWindow() const
{
    CWindowWidget* widget = Widget();
    if (widget == nullptr) {
        return {};
    }
    return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

CPaintDC::CPaintDC(CWnd* wnd) : m_wnd(wnd)
{
    CWindowWidget* widget = wnd == nullptr ? nullptr : WidgetOf(wnd->m_hWnd);
    if (widget == nullptr) {
        return;
    }
    QRegion area = widget->PaintRegion();
    if (area.isEmpty()) {
        // Painting outside the layer's cycle: take and validate what is pending.
        area = widget->PendingRegion().intersected(widget->ClientRect());
        widget->Validate(area);
    }
    AttachImage(&widget->Surface(), widget->ClientOrigin(), area,
                [widget](const QRect& r) { widget->SurfaceTouched(r); });
    m_rcPaint = area.isEmpty() ? CRect() : FromQRect(area.boundingRect().translated(-widget->ClientOrigin()));
}

CPaintDC::~CPaintDC() = default;

CClientDC::CClientDC(CWnd* wnd)
{
    CWindowWidget* widget = wnd == nullptr ? nullptr : WidgetOf(wnd->m_hWnd);
    if (widget != nullptr) {
        AttachImage(&widget->Surface(), widget->ClientOrigin(), QRegion(widget->ClientRect()),
                    [widget](const QRect& r) { widget->SurfaceTouched(r); });
    }
}

CWindowDC::CWindowDC(CWnd* wnd)
{
    CWindowWidget* widget = wnd == nullptr ? nullptr : WidgetOf(wnd->m_hWnd);
    if (widget != nullptr) {
        AttachImage(&widget->Surface(), QPoint(0, 0), QRegion(widget->rect()),
                    [widget](const QRect& r) { widget->SurfaceTouched(r); });
    }
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Manager().Send(hwnd, message, wParam, lParam);
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, PayloadDeleter deleter)
{
    return Manager().Post(hwnd, message, wParam, lParam, deleter) ? TRUE : FALSE;
}

BOOL IsWindow(HWND hwnd)
{
    return Manager().Exists(hwnd);
}

BOOL IsWindowVisible(HWND hwnd)
{
    const CWnd* wnd = CWnd::FromHandle(hwnd);
    return wnd != nullptr && wnd->IsWindowVisible();
}

HWND GetParent(HWND hwnd)
{
    const CWnd* wnd = CWnd::FromHandle(hwnd);
    const CWnd* parent = wnd == nullptr ? nullptr : wnd->GetParent();
    return parent == nullptr ? nullptr : parent->m_hWnd;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track)
{
    return Router().TrackMouseEvent(track);
}

BOOL AddInputObserver(HWND hwnd, InputObserver observer)
{
    return Router().AddInputObserver(hwnd, std::move(observer)) ? TRUE : FALSE;
}

void RemoveInputObserver(HWND hwnd)
{
    Router().RemoveInputObserver(hwnd);
}

HWND WindowFromPoint(POINT screenPoint)
{
    return Router().WindowFromPoint(QPoint(screenPoint.x, screenPoint.y));
}

BOOL GetCursorPos(POINT* point)
{
    if (point == nullptr) {
        return FALSE;
    }
    const QPoint cursor = Router().CursorPos();
    *point = {cursor.x(), cursor.y()};
    return TRUE;
}

HCURSOR LoadCursor(void* /*instance*/, int cursorId)
{
    return reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(cursorId));
}

HCURSOR SetCursor(HCURSOR cursor)
{
    return Router().SetCursor(cursor);
}

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN:
        return ScreenGeometry().width();
    case SM_CYSCREEN:
        return ScreenGeometry().height();
    case SM_CXVSCROLL:
        return VSCROLL_WIDTH_PX;
    case SM_CYHSCROLL:
        return HSCROLL_HEIGHT_PX;
    case SM_CYCAPTION:
        return CAPTION_HEIGHT_PX;
    case SM_CXMOUSEHOVER:
    case SM_CYMOUSEHOVER:
        return HOVER_RECT_PX;
    default:
        return 0;
    }
}

BOOL SystemParametersInfo(UINT action, UINT /*param*/, void* value, UINT /*winIni*/)
{
    if (value == nullptr) {
        return FALSE;
    }
    switch (action) {
    case SPI_GETWHEELSCROLLLINES:
        *static_cast<UINT*>(value) = WHEEL_SCROLL_LINES;
        return TRUE;
    case SPI_GETMOUSEHOVERTIME:
        *static_cast<UINT*>(value) = HOVER_TIME_MS;
        return TRUE;
    default:
        return FALSE;
    }
}

void PostQuitMessage(int exitCode)
{
    QCoreApplication::exit(exitCode);
}

int RunMessageLoop()
{
    return QCoreApplication::exec();
}

int LiveWindowCount()
{
    return Manager().LiveCount();
}

std::vector<HWND> TopLevelWindows()
{
    std::vector<HWND> windows;
    for (HWND hwnd : Manager().AllHandles()) {
        const CWindowWidget* widget = WidgetOf(hwnd);
        if (widget != nullptr && widget->isWindow() && !widget->IsDestroying()) {
            windows.push_back(hwnd);
        }
    }
    return windows;
}

HWND FindTopLevelWindow(const std::string& caption)
{
    for (HWND hwnd : TopLevelWindows()) {
        if (WidgetOf(hwnd)->Text() == caption) {
            return hwnd;
        }
    }
    return nullptr;
}

void SetCaptionObserver(CaptionObserver observer)
{
    Observer() = std::move(observer);
}
