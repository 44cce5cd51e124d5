#include "skin/PageToEdit.h"

#include "skin/SkinMessages.h"

#include "framework/window/Clipboard.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>

namespace {

bool IsDigitKey(WPARAM key)
{
    return (key >= '0' && key <= '9') || (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9) || key == VK_BACK;
}

} // namespace

CPageToEdit::CPageToEdit() = default;

CPageToEdit::~CPageToEdit()
{
    DestroyWindow();
}

std::string CPageToEdit::LabelMarkup()
{
    return std::string("<StackPanel Orientation='Horizontal'>") + "<Canvas>" +
           "<Rectangle Stroke='black' Fill='#ebebeb' Width='80' Height='20'/>" +
           "<StackPanel VerticalAlignment='Center' Orientation='Horizontal'>" +
           "<TextBlock Text='跳转到第' Width='48' Height='18'/>" +
           "<Rectangle Stroke='red' Fill='white' Width='20' Height='18' Margin='0,1,0,0'/>" +
           "<TextBlock Text='页' Width='12' Height='18'/>" + "</StackPanel>" + "</Canvas>" + "</StackPanel>";
}

BOOL CPageToEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    const CRect r(rect);
    const BOOL label = m_label.Create("跳转到", WS_CHILD | WS_VISIBLE, r, parent, LABEL_ID);
    m_label.SetMarkupText(LabelMarkup());
    const BOOL edit = CEdit::Create(
        style, CRect(r.left + EDIT_LEFT_PX, r.top + 2, r.left + EDIT_LEFT_PX + EDIT_WIDTH_PX, r.bottom - 2), parent,
        id);
    return label && edit && m_label.GetSafeHwnd() != nullptr && GetSafeHwnd() != nullptr;
}

void CPageToEdit::SetPage(int page)
{
    m_page = page;
    const long long number = static_cast<long long>(page) + 1;
    SetWindowText(std::to_string(number));
}

void CPageToEdit::MoveTo(const RECT& rect)
{
    const CRect r(rect);
    m_label.MoveWindow(r.left, r.top, LABEL_WIDTH_PX, r.Height(), TRUE);
    MoveWindow(r.left + EDIT_LEFT_PX, r.top + 1, EDIT_WIDTH_PX, r.Height() - 2, TRUE);
}

int CPageToEdit::ParseNumber(const std::string& text)
{
    // strtoll stops at its own range; the page is an int.
    const long long number = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(number, INT_MIN, INT_MAX));
}

BOOL CPageToEdit::PreTranslateMessage(MSG* msg)
{
    if (msg->message != WM_KEYDOWN) {
        return CEdit::PreTranslateMessage(msg);
    }
    if (msg->wParam == VK_RETURN) {
        JumpToTypedPage();
        return TRUE;
    }
    // Only digits and Backspace get through; every other key is swallowed.
    return IsDigitKey(msg->wParam) ? FALSE : TRUE;
}

void CPageToEdit::JumpToTypedPage()
{
    m_page = static_cast<int>(std::max<long long>(INT_MIN, static_cast<long long>(ParseNumber(GetWindowText())) - 1));
    if (CWnd* parent = GetParent()) {
        parent->PostMessage(WM_PAGE_JUMP, static_cast<WPARAM>(static_cast<INT_PTR>(m_page)), 0);
    }
    ShowWindow(SW_HIDE);
}

void CPageToEdit::PasteDigits()
{
    if (!::OpenClipboard(m_hWnd)) {
        return;
    }
    const std::optional<std::string> text = ::GetClipboardText();
    ::CloseClipboard();
    if (!text) {
        return;
    }
    std::string digits;
    std::copy_if(text->begin(), text->end(), std::back_inserter(digits), [](char c) { return c >= '0' && c <= '9'; });
    ReplaceSel(digits);
}

LRESULT CPageToEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CHAR:
        // Characters that come without a key (an input method's) are filtered here.
        if (wParam >= 0x20 && (wParam < '0' || wParam > '9')) {
            return 0;
        }
        break;
    case WM_PASTE:
        PasteDigits();
        return 0;
    case OCM_COMMAND:
        if (HIWORD(wParam) == EN_KILLFOCUS) {
            ShowWindow(SW_HIDE);
            return 0;
        }
        break;
    case WM_SHOWWINDOW: {
        const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
        if (m_label.GetSafeHwnd() != nullptr) {
            m_label.ShowWindow(wParam ? SW_SHOW : SW_HIDE);
        }
        return result;
    }
    default:
        break;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}
