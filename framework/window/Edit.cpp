#include "framework/window/Edit.h"

#include "framework/window/Clipboard.h"
#include "framework/window/InputRouter.h"
#include "framework/window/WindowManager.h"
#include "framework/window/WindowWidget.h"

#include "framework/gfx/GfxQt.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>

// Hands the line edit's input to the window layer and lets the edit's
// default processing pass it back.
class CEditBridge : public QObject
{
public:
    explicit CEditBridge(CEdit& edit) : m_edit(edit) {}
    bool m_forwarding = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_forwarding || watched != m_edit.m_lineEdit) {
            return false;
        }
        CInputRouter& router = CInputRouter::Instance();
        const HWND hwnd = m_edit.m_hWnd;
        if (!CWindowManager::Instance().Exists(hwnd)) {
            return false;
        }
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            router.HandleMouse(CWindowWidget::MouseInputFrom(*static_cast<QMouseEvent*>(event)));
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            router.HandleKey(hwnd, CWindowWidget::KeyInputFrom(*static_cast<QKeyEvent*>(event)));
            return true;
        case QEvent::ShortcutOverride:
            event->accept();
            return true;
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::DragLeave:
        case QEvent::Drop:
            // Text enters only through WM_CHAR and WM_PASTE, where a subclass
            // can refuse it: no menu of the line edit's own, no drops.
            return true;
        case QEvent::InputMethod: {
            auto* input = static_cast<QInputMethodEvent*>(event);
            const QString commit = input->commitString();
            // The composition stays with the line edit; committed text arrives as WM_CHAR.
            QInputMethodEvent preedit(input->preeditString(), input->attributes());
            m_forwarding = true;
            QCoreApplication::sendEvent(m_edit.m_lineEdit, &preedit);
            m_forwarding = false;
            router.HandleCommittedText(hwnd, commit.toStdU32String());
            return true;
        }
        case QEvent::FocusIn:
            router.OnFocusIn(hwnd);
            return false;
        case QEvent::FocusOut:
            CWindowWidget::ForwardFocusOut(hwnd, *static_cast<QFocusEvent*>(event));
            return false;
        default:
            return false;
        }
    }

private:
    CEdit& m_edit;
};

namespace {

class CForwardingScope
{
public:
    explicit CForwardingScope(CEditBridge* bridge) : m_bridge(bridge) { m_bridge->m_forwarding = true; }
    ~CForwardingScope() { m_bridge->m_forwarding = false; }
    CForwardingScope(const CForwardingScope&) = delete;
    CForwardingScope& operator=(const CForwardingScope&) = delete;

private:
    CEditBridge* m_bridge;
};

int QtKeyFor(UINT virtualKey)
{
    switch (virtualKey) {
    case VK_LEFT:
        return Qt::Key_Left;
    case VK_RIGHT:
        return Qt::Key_Right;
    case VK_HOME:
        return Qt::Key_Home;
    case VK_END:
        return Qt::Key_End;
    case VK_DELETE:
        return Qt::Key_Delete;
    case VK_UP:
        return Qt::Key_Up;
    case VK_DOWN:
        return Qt::Key_Down;
    default:
        return 0;
    }
}

} // namespace

CEdit::CEdit() : m_bridge(std::make_unique<CEditBridge>(*this)) {}

CEdit::~CEdit()
{
    // A subclassing object leaves the window to its creator (the base destructor unsubclasses).
    if (OwnsWindow()) {
        if (m_lineEdit != nullptr) {
            m_lineEdit->removeEventFilter(m_bridge.get());
        }
        DestroyWindow();
    }
}

LRESULT CEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == OCM_CTLCOLOREDIT) {
        const CBrush* brush = CtlColor(reinterpret_cast<CDC*>(wParam), WM_CTLCOLOREDIT);
        if (brush == nullptr) {
            ReflectNotHandled();
        }
        return reinterpret_cast<LRESULT>(brush);
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

const CBrush* CEdit::CtlColor(CDC* /*dc*/, UINT /*controlType*/)
{
    return nullptr;
}

void CEdit::SetSel(int start, int end, BOOL noScroll)
{
    SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
    if (!noScroll) {
        SendMessage(EM_SCROLLCARET);
    }
}

void CEdit::GetSel(int& start, int& end) const
{
    const LRESULT result = const_cast<CEdit*>(this)->SendMessage(EM_GETSEL);
    start = LOWORD(static_cast<std::uintptr_t>(result));
    end = HIWORD(static_cast<std::uintptr_t>(result));
}

BOOL CEdit::SetReadOnly(BOOL readOnly)
{
    return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly));
}

void CEdit::LimitText(int maxChars)
{
    SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(maxChars));
}

void CEdit::ReplaceSel(const std::string& text)
{
    for (const char32_t c : QString::fromStdString(text).toUcs4()) {
        SendMessage(WM_CHAR, c);
    }
}

void CEdit::InsertCharacter(char32_t character)
{
    if (m_lineEdit == nullptr) {
        return;
    }
    const bool readOnly = m_lineEdit->isReadOnly();
    switch (character) {
    case 0x01:
        m_lineEdit->selectAll();
        return;
    case 0x03:
        SendMessage(WM_COPY);
        return;
    case 0x16:
        SendMessage(WM_PASTE);
        return;
    case 0x18:
        SendMessage(WM_CUT);
        return;
    case 0x08:
        if (!readOnly) {
            m_lineEdit->backspace();
        }
        return;
    default:
        break;
    }
    if (character < 0x20 || readOnly) {
        return;
    }
    if ((GetStyle() & ES_NUMBER) && (character < '0' || character > '9')) {
        return;
    }
    m_lineEdit->insert(QString::fromUcs4(&character, 1));
}

bool CEdit::CopySelection()
{
    // A password edit never hands its text out.
    if (m_lineEdit == nullptr || !m_lineEdit->hasSelectedText() || (GetStyle() & ES_PASSWORD)) {
        return false;
    }
    if (!::OpenClipboard(m_hWnd)) {
        return false;
    }
    ::EmptyClipboard();
    const BOOL set = ::SetClipboardText(m_lineEdit->selectedText().toStdString());
    ::CloseClipboard();
    return set != FALSE;
}

void CEdit::PasteClipboard()
{
    if (m_lineEdit == nullptr || m_lineEdit->isReadOnly() || !::OpenClipboard(m_hWnd)) {
        return;
    }
    const std::optional<std::string> text = ::GetClipboardText();
    ::CloseClipboard();
    if (!text) {
        return;
    }
    // A single-line edit takes the text up to its first line break.
    QString line = QString::fromStdString(*text);
    const qsizetype lineEnd = line.indexOf(QRegularExpression(QStringLiteral("[\\r\\n]")));
    if (lineEnd >= 0) {
        line.truncate(lineEnd);
    }
    m_lineEdit->insert(line);
}

bool CEdit::HandleClipboardKey(UINT virtualKey)
{
    const SKeyInput* current = CInputRouter::Instance().CurrentKey();
    if (current == nullptr) {
        return false;
    }
    const bool shift = current->modifiers.shift;
    const bool control = current->modifiers.control;
    if (virtualKey == VK_INSERT && shift && !control) {
        SendMessage(WM_PASTE);
        return true;
    }
    if (virtualKey == VK_INSERT && control && !shift) {
        SendMessage(WM_COPY);
        return true;
    }
    if (virtualKey == VK_DELETE && shift && !control) {
        SendMessage(WM_CUT);
        return true;
    }
    return false;
}

void CEdit::ForwardMouse(UINT message, LPARAM lParam, WPARAM keys)
{
    if (m_lineEdit == nullptr) {
        return;
    }
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton button = Qt::NoButton;
    switch (message) {
    case WM_LBUTTONDOWN:
        type = QEvent::MouseButtonPress;
        button = Qt::LeftButton;
        break;
    case WM_LBUTTONUP:
        type = QEvent::MouseButtonRelease;
        button = Qt::LeftButton;
        break;
    case WM_LBUTTONDBLCLK:
        type = QEvent::MouseButtonDblClick;
        button = Qt::LeftButton;
        break;
    default:
        break;
    }
    Qt::MouseButtons buttons = (keys & MK_LBUTTON) ? Qt::LeftButton : Qt::NoButton;
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        buttons |= Qt::LeftButton;
    }
    const QPointF local(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    const QPointF inEdit = local - QPointF(m_lineEdit->pos());
    QMouseEvent event(type, inEdit, m_lineEdit->mapToGlobal(inEdit), button, buttons, Qt::NoModifier);
    CForwardingScope scope(m_bridge.get());
    QCoreApplication::sendEvent(m_lineEdit, &event);
}

void CEdit::ForwardKey(UINT virtualKey)
{
    if (m_lineEdit == nullptr) {
        return;
    }
    const SKeyInput* current = CInputRouter::Instance().CurrentKey();
    const int key = QtKeyFor(virtualKey);
    if (key == 0) {
        return;
    }
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    if (current != nullptr) {
        modifiers.setFlag(Qt::ShiftModifier, current->modifiers.shift);
        modifiers.setFlag(Qt::ControlModifier, current->modifiers.control);
    }
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    CForwardingScope scope(m_bridge.get());
    QCoreApplication::sendEvent(m_lineEdit, &event);
}

void CEdit::LayoutLineEdit()
{
    CWindowWidget* widget = Widget();
    if (widget != nullptr && m_lineEdit != nullptr) {
        m_lineEdit->setGeometry(widget->ClientRect());
    }
}

void CEdit::ApplyColours()
{
    CWindowWidget* widget = Widget();
    CWnd* parent = GetParent();
    if (widget == nullptr || m_lineEdit == nullptr) {
        return;
    }
    CDC dc;
    dc.AttachImage(&widget->Surface(), widget->ClientOrigin(), QRegion(widget->ClientRect()));
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkColor(RGB(255, 255, 255));
    const CBrush* brush = nullptr;
    if (parent != nullptr) {
        brush = reinterpret_cast<const CBrush*>(
            parent->SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(&dc), reinterpret_cast<LPARAM>(m_hWnd)));
    }
    QPalette palette = m_lineEdit->palette();
    const COLORREF background = brush != nullptr && !brush->IsHollow() ? brush->Colour() : dc.GetBkColor();
    palette.setColor(QPalette::Base, ToQColor(background));
    palette.setColor(QPalette::Window, ToQColor(background));
    palette.setColor(QPalette::Text, ToQColor(dc.GetTextColor()));
    m_lineEdit->setPalette(palette);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(client, background);
}

LRESULT CEdit::ClassWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    CWindowWidget* widget = Widget();
    switch (message) {
    case WM_CREATE: {
        if (widget == nullptr) {
            return -1;
        }
        widget->SetWantsDoubleClicks(true);
        m_lineEdit = new QLineEdit(widget);
        m_lineEdit->setFrame(false);
        m_lineEdit->setText(QString::fromStdString(widget->Text()));
        m_lineEdit->setReadOnly(widget->Style() & ES_READONLY);
        m_lineEdit->setEchoMode((widget->Style() & ES_PASSWORD) ? QLineEdit::Password : QLineEdit::Normal);
        const DWORD align = widget->Style() & 0x3;
        m_lineEdit->setAlignment(
            (align == ES_CENTER ? Qt::AlignHCenter : (align == ES_RIGHT ? Qt::AlignRight : Qt::AlignLeft)) |
            Qt::AlignVCenter);
        m_lineEdit->setFont(CFont::DefaultGuiFont().GetQFont());
        m_lineEdit->setMouseTracking(true);
        m_lineEdit->setContextMenuPolicy(Qt::NoContextMenu);
        m_lineEdit->setAcceptDrops(false);
        m_lineEdit->setDragEnabled(false);
        m_lineEdit->installEventFilter(m_bridge.get());
        widget->setFocusProxy(m_lineEdit);
        LayoutLineEdit();
        m_lineEdit->show();
        const HWND hwnd = m_hWnd;
        QObject::connect(m_lineEdit, &QLineEdit::textChanged, m_lineEdit, [hwnd](const QString& text) {
            CWnd* edit = CWnd::FromHandle(hwnd);
            CWindowWidget* w = CWindowManager::Instance().Find(hwnd);
            if (edit == nullptr || w == nullptr) {
                return;
            }
            w->SetText(text.toStdString());
            if (CWnd* parent = edit->GetParent()) {
                parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(w->Id()), static_cast<int>(EN_CHANGE)),
                                    reinterpret_cast<LPARAM>(hwnd));
            }
        });
        return 0;
    }
    case WM_SIZE:
        LayoutLineEdit();
        return 0;
    case WM_SETTEXT:
        CWnd::ClassWindowProc(message, wParam, lParam);
        if (m_lineEdit != nullptr && widget != nullptr) {
            m_lineEdit->setText(QString::fromStdString(widget->Text()));
        }
        return TRUE;
    case WM_SETFONT:
        CWnd::ClassWindowProc(message, wParam, lParam);
        if (m_lineEdit != nullptr && wParam != 0) {
            m_lineEdit->setFont(reinterpret_cast<const CFont*>(wParam)->GetQFont());
        }
        return 0;
    case WM_ENABLE:
        if (m_lineEdit != nullptr) {
            m_lineEdit->setEnabled(wParam != 0);
        }
        return 0;
    case WM_CHAR:
        InsertCharacter(static_cast<char32_t>(wParam));
        return 0;
    case WM_KEYDOWN:
        if (HandleClipboardKey(static_cast<UINT>(wParam))) {
            return 0;
        }
        if (!(wParam == VK_DELETE && m_lineEdit != nullptr && m_lineEdit->isReadOnly())) {
            ForwardKey(static_cast<UINT>(wParam));
        }
        return 0;
    case WM_PASTE:
        PasteClipboard();
        return 0;
    case WM_COPY:
        CopySelection();
        return 0;
    case WM_CUT:
        if (m_lineEdit != nullptr && !m_lineEdit->isReadOnly() && CopySelection()) {
            m_lineEdit->del();
        }
        return 0;
    case WM_CLEAR:
        if (m_lineEdit != nullptr && !m_lineEdit->isReadOnly()) {
            m_lineEdit->del();
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SetFocus();
        ForwardMouse(message, lParam, wParam);
        return 0;
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
        ForwardMouse(message, lParam, wParam);
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(static_cast<std::uintptr_t>(lParam)) == HTCLIENT) {
            ::SetCursor(LoadCursor(nullptr, IDC_IBEAM));
            return TRUE;
        }
        break;
    case WM_SETFOCUS:
        if (CWnd* parent = GetParent()) {
            parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(GetDlgCtrlID()), static_cast<int>(EN_SETFOCUS)),
                                reinterpret_cast<LPARAM>(m_hWnd));
        }
        return 0;
    case WM_KILLFOCUS:
        if (CWnd* parent = GetParent()) {
            parent->SendMessage(WM_COMMAND,
                                MAKEWPARAM(static_cast<int>(GetDlgCtrlID()), static_cast<int>(EN_KILLFOCUS)),
                                reinterpret_cast<LPARAM>(m_hWnd));
        }
        return 0;
    case EM_SETSEL: {
        if (m_lineEdit == nullptr) {
            return 0;
        }
        const int start = static_cast<int>(static_cast<std::intptr_t>(wParam));
        const int end = static_cast<int>(lParam);
        const int length = static_cast<int>(m_lineEdit->text().size());
        if (start < 0) {
            m_lineEdit->deselect();
            return 0;
        }
        const int from = std::min(start, length);
        const int to = end < 0 ? length : std::min(end, length);
        m_lineEdit->setSelection(std::min(from, to), std::abs(to - from));
        return 0;
    }
    case EM_GETSEL: {
        if (m_lineEdit == nullptr) {
            return 0;
        }
        const int start = m_lineEdit->hasSelectedText() ? m_lineEdit->selectionStart() : m_lineEdit->cursorPosition();
        const int end = start + static_cast<int>(m_lineEdit->selectedText().size());
        return MAKELPARAM(start, end);
    }
    case EM_SCROLLCARET:
        return TRUE;
    case EM_SETREADONLY:
        if (widget != nullptr && m_lineEdit != nullptr) {
            m_lineEdit->setReadOnly(wParam != 0);
            widget->SetStyle(wParam != 0 ? (widget->Style() | ES_READONLY) : (widget->Style() & ~ES_READONLY));
            Invalidate();
        }
        return TRUE;
    case EM_LIMITTEXT:
        if (m_lineEdit != nullptr) {
            m_lineEdit->setMaxLength(wParam == 0 ? 32767 : static_cast<int>(wParam));
        }
        return 0;
    case WM_PAINT: {
        ApplyColours();
        CPaintDC dc(this);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    default:
        break;
    }
    return CWnd::ClassWindowProc(message, wParam, lParam);
}
