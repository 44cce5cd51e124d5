#include "framework/window/Dialog.h"

#include "framework/window/Button.h"
#include "framework/window/ComboBox.h"
#include "framework/window/Edit.h"
#include "framework/window/InputRouter.h"
#include "framework/window/ListBox.h"
#include "framework/window/ProgramEnd.h"
#include "framework/window/ProgressCtrl.h"
#include "framework/window/Static.h"
#include "framework/window/WindowWidget.h"

#include <QEventLoop>

#include <glog/logging.h>

#include <algorithm>
#include <optional>

namespace {

constexpr COLORREF DIALOG_FACE = RGB(240, 240, 240);

// Dialogs whose modal loop runs now, innermost last. GUI thread only.
std::vector<CDialog*> g_modalDialogs;

// Registers a running modal loop for as long as it runs.
class CModalLoopGuard
{
public:
    CModalLoopGuard(CDialog* dialog, QEventLoop*& slot, QEventLoop* loop) : m_dialog(dialog), m_slot(slot)
    {
        m_slot = loop;
        g_modalDialogs.push_back(dialog);
    }
    ~CModalLoopGuard()
    {
        m_slot = nullptr;
        g_modalDialogs.erase(std::remove(g_modalDialogs.begin(), g_modalDialogs.end(), m_dialog), g_modalDialogs.end());
    }
    CModalLoopGuard(const CModalLoopGuard&) = delete;
    CModalLoopGuard& operator=(const CModalLoopGuard&) = delete;

private:
    CDialog* m_dialog;
    QEventLoop*& m_slot;
};

std::unique_ptr<CWnd> MakeControl(const std::string& className)
{
    if (className == "Button") {
        return std::make_unique<CButton>();
    }
    if (className == "Edit") {
        return std::make_unique<CEdit>();
    }
    if (className == "Static") {
        return std::make_unique<CStatic>();
    }
    if (className == "ListBox") {
        return std::make_unique<CListBox>();
    }
    if (className == "ComboBox") {
        return std::make_unique<CComboBox>();
    }
    if (className == "msctls_progress32") {
        return std::make_unique<CProgressCtrl>();
    }
    return std::make_unique<CWnd>();
}

} // namespace

CDialog::~CDialog()
{
    // A subclassing object leaves the window to its creator (the base destructor unsubclasses).
    if (OwnsWindow()) {
        DestroyWindow();
    }
}

void CDialog::AbortAllModalLoops()
{
    const std::vector<CDialog*> dialogs = g_modalDialogs;
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) {
        (*it)->EndDialog(IDCANCEL);
    }
}

void CDialog::EndModalLoopsForProgramEnd()
{
    const std::vector<CDialog*> dialogs = g_modalDialogs;
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) {
        if (!CProgramEnd::IsMainWindow(*it) && !(*it)->m_keepsThroughProgramEnd)
            (*it)->EndDialog(IDCANCEL);
    }
}

BOOL CDialog::CreateFromTemplate(CWnd* owner)
{
    const std::optional<CDialogTemplate> found = CDialogTemplate::Find(m_templateId);
    if (!found) {
        return FALSE;
    }
    const CDialogTemplate& dialogTemplate = *found;
    const int width = CDialogTemplate::DluToPixelsX(dialogTemplate.widthDlu);
    const int height = CDialogTemplate::DluToPixelsY(dialogTemplate.heightDlu);
    const int x = CDialogTemplate::DluToPixelsX(dialogTemplate.xDlu);
    const int y = CDialogTemplate::DluToPixelsY(dialogTemplate.yDlu);
    const DWORD style = dialogTemplate.style & ~WS_VISIBLE;
    if (!CreateWindowObject(dialogTemplate.exStyle, dialogTemplate.caption, style, CRect(x, y, x + width, y + height),
                            owner, 0)) {
        return FALSE;
    }
    const HWND hwnd = m_hWnd;
    if (CWindowWidget* widget = Widget()) {
        widget->SetEraseColour(DIALOG_FACE);
    }
    m_font.CreatePointFont(dialogTemplate.fontPoints * 10, dialogTemplate.fontFace);
    SetFont(&m_font, FALSE);
    CreateTemplateControls(dialogTemplate);
    if (!(style & WS_CHILD) && (dialogTemplate.xDlu == 0 && dialogTemplate.yDlu == 0)) {
        CenterWindow();
    }
    SendMessage(WM_INITDIALOG, 0, 0);
    if (!IsWindow(hwnd)) {
        return FALSE;
    }
    if (!m_modal && (dialogTemplate.style & WS_VISIBLE) && !m_ended) {
        ShowWindow(SW_SHOW);
    }
    return TRUE;
}

void CDialog::CreateTemplateControls(const CDialogTemplate& dialogTemplate)
{
    m_templateControls.clear();
    for (const DialogControlTemplate& control : dialogTemplate.controls) {
        std::unique_ptr<CWnd> wnd = MakeControl(control.className);
        const CRect& dlu = static_cast<const CRect&>(control.rectDlu);
        const CRect rect(CDialogTemplate::DluToPixelsX(dlu.left), CDialogTemplate::DluToPixelsY(dlu.top),
                         CDialogTemplate::DluToPixelsX(dlu.right), CDialogTemplate::DluToPixelsY(dlu.bottom));
        if (wnd->CreateEx(control.exStyle, control.text, control.style | WS_CHILD, rect, this, control.id)) {
            wnd->SetFont(&m_font, FALSE);
            m_templateControls.push_back(std::move(wnd));
        }
    }
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    m_templateId = templateId;
    m_pParentWnd = parent;
    m_modal = false;
    m_ended = false;
    return CreateFromTemplate(parent);
}

INT_PTR CDialog::DoModal()
{
    const bool isMainWindow = CProgramEnd::IsMainWindow(this);
    if (CProgramEnd::IsEnding() && !isMainWindow && !m_keepsThroughProgramEnd) {
        LOG(INFO) << "The program ends: dialog " << m_templateId << " is not shown.";
        return IDCANCEL;
    }
    // The main window's close waits until every other loop has ended.
    std::optional<CProgramEnd::CNestedLoop> nested;
    if (!isMainWindow)
        nested.emplace();
    CWnd* owner = m_pParentWnd == nullptr ? nullptr : m_pParentWnd->GetTopLevelParent();
    const HWND ownerHwnd = owner == nullptr ? nullptr : owner->m_hWnd;
    m_modal = true;
    m_ended = false;
    m_result = IDCANCEL;
    if (!CreateFromTemplate(owner)) {
        m_modal = false;
        return m_ended ? m_result : -1;
    }
    const HWND hwnd = m_hWnd;
    bool ownerDisabled = false;
    if (owner != nullptr && owner->IsWindowEnabled()) {
        owner->EnableWindow(FALSE);
        ownerDisabled = true;
    }
    if (isMainWindow)
        CProgramEnd::MainWindowCreated();
    if (!m_ended && IsWindow(hwnd)) {
        Widget()->SetRunsModally(true);
        ShowWindow(SW_SHOW);
        QEventLoop loop;
        CModalLoopGuard guard(this, m_loop, &loop);
        if (!m_ended && IsWindow(hwnd)) {
            loop.exec(QEventLoop::DialogExec);
        }
    }
    if (ownerDisabled && IsWindow(ownerHwnd)) {
        CWnd::FromHandle(ownerHwnd)->EnableWindow(TRUE);
    }
    if (IsWindow(hwnd)) {
        DestroyWindow();
    }
    m_modal = false;
    return m_result;
}

void CDialog::EndDialog(int result)
{
    m_result = result;
    m_ended = true;
    if (m_hWnd != nullptr) {
        ShowWindow(SW_HIDE);
    }
    if (m_loop != nullptr) {
        m_loop->exit();
    }
}

BOOL CDialog::OnInitDialog()
{
    return TRUE;
}

void CDialog::OnOK()
{
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

CWnd* CDialog::GetNextDlgTabItem(const CWnd* control, BOOL previous) const
{
    const CWindowWidget* widget = Widget();
    if (widget == nullptr) {
        return nullptr;
    }
    std::vector<CWnd*> children;
    int current = -1;
    for (QObject* object : widget->children()) {
        auto* child = dynamic_cast<CWindowWidget*>(object);
        CWnd* wnd = child == nullptr || child->isWindow() || child->IsDestroying() ? nullptr
                                                                                   : CWnd::FromHandle(child->Handle());
        if (wnd == nullptr) {
            continue;
        }
        if (control != nullptr && (wnd == control || wnd->IsChild(control))) {
            current = static_cast<int>(children.size());
        }
        children.push_back(wnd);
    }
    const int count = static_cast<int>(children.size());
    for (int step = 1; step <= count; ++step) {
        int index = 0;
        if (current < 0) {
            index = previous ? count - step : step - 1;
        } else {
            index = ((previous ? current - step : current + step) % count + count) % count;
        }
        CWnd* candidate = children[static_cast<std::size_t>(index)];
        if ((candidate->GetStyle() & WS_TABSTOP) != 0 && candidate->IsWindowVisible() && candidate->IsWindowEnabled()) {
            return candidate;
        }
    }
    return nullptr;
}

BOOL CDialog::PreTranslateMessage(MSG* msg)
{
    if (msg != nullptr && msg->message == WM_KEYDOWN && msg->wParam == VK_TAB) {
        return MoveFocusByTab(msg) ? TRUE : CWnd::PreTranslateMessage(msg);
    }
    if (msg == nullptr || msg->message != WM_KEYDOWN || (msg->wParam != VK_RETURN && msg->wParam != VK_ESCAPE)) {
        return CWnd::PreTranslateMessage(msg);
    }
    const CWnd* target = CWnd::FromHandle(msg->hwnd);
    if (target == nullptr || target->GetTopLevelParent() != this) {
        return FALSE;
    }
    // A control may keep the keys (an open combo box closes its list with them).
    if (msg->hwnd != m_hWnd && (::SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, 0) & DLGC_WANTALLKEYS)) {
        return FALSE;
    }
    // The dialog keys work whether or not the dialog has buttons.
    const int id = msg->wParam == VK_RETURN ? IDOK : IDCANCEL;
    const CWnd* button = GetDlgItem(static_cast<UINT>(id));
    SendMessage(WM_COMMAND, MAKEWPARAM(id, static_cast<int>(BN_CLICKED)),
                reinterpret_cast<LPARAM>(button == nullptr ? nullptr : button->m_hWnd));
    return TRUE;
}

bool CDialog::MoveFocusByTab(const MSG* msg)
{
    CWnd* target = CWnd::FromHandle(msg->hwnd);
    if (target == nullptr || target->GetTopLevelParent() != this) {
        return false;
    }
    if (msg->hwnd != m_hWnd && (::SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, 0) & DLGC_WANTALLKEYS)) {
        return false;
    }
    const SKeyInput* key = CInputRouter::Instance().CurrentKey();
    const bool previous = key != nullptr && key->modifiers.shift;
    if (key != nullptr && (key->modifiers.control || key->modifiers.alt)) {
        return false;
    }
    CWnd* next = GetNextDlgTabItem(target == this ? nullptr : target, previous ? TRUE : FALSE);
    if (next == nullptr) {
        return false;
    }
    // A combo box with an edit part takes the focus in its edit part.
    COMBOBOXINFO info;
    if (auto* combo = dynamic_cast<CComboBox*>(next);
        combo != nullptr && combo->GetComboBoxInfo(&info) && info.hwndItem != nullptr) {
        if (CWnd* edit = CWnd::FromHandle(info.hwndItem)) {
            edit->SetFocus();
            ::SendMessage(info.hwndItem, EM_SETSEL, 0, -1);
            return true;
        }
    }
    next->SetFocus();
    if (dynamic_cast<CEdit*>(next) != nullptr) {
        next->SendMessage(EM_SETSEL, 0, -1);
    }
    return true;
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog();
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED) {
            if (LOWORD(wParam) == IDOK) {
                OnOK();
                return 0;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                OnCancel();
                return 0;
            }
        }
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

LRESULT CDialog::ClassWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, static_cast<int>(BN_CLICKED)), 0);
        return 0;
    case WM_NCDESTROY:
        if (m_loop != nullptr && !m_ended) {
            m_result = IDCANCEL;
            m_ended = true;
            m_loop->exit();
        }
        break;
    default:
        break;
    }
    return CWnd::ClassWindowProc(message, wParam, lParam);
}
