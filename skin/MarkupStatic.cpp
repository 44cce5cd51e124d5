#include "skin/MarkupStatic.h"

#include "skin/TitleTip.h"

CMarkupStatic::CMarkupStatic() = default;

CMarkupStatic::~CMarkupStatic()
{
    m_tip.reset();
}

void CMarkupStatic::SetTitleTip(bool isImage, const std::string& content, int placement,
                                const std::string& backgroundPath, const RECT& margins, const RECT& pointer)
{
    if (content.empty() || backgroundPath.empty()) {
        return;
    }
    m_tip.reset();
    m_tipText = content;
    m_tip = std::make_unique<CTitleTip>();
    m_tip->Create(this);
    m_tip->SetBackgroundImage(backgroundPath);
    m_tip->SetMargins(margins.left, margins.top, margins.right, margins.bottom);
    m_tip->SetPointer(pointer.left, pointer.top, pointer.right - pointer.left, pointer.bottom - pointer.top);
    m_tip->SetPlacement(placement);
    if (isImage) {
        m_tip->SetContentImage(content);
    } else {
        m_tip->SetText(content, 0, 0);
    }
}

void CMarkupStatic::InvalidateInParent()
{
    CWnd* parent = GetParent();
    if (GetSafeHwnd() == nullptr || parent == nullptr) {
        return;
    }
    CRect rect;
    GetWindowRect(&rect);
    parent->ScreenToClient(&rect);
    parent->InvalidateRect(&rect, FALSE);
}

LRESULT CMarkupStatic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOUSEMOVE:
        OnMouseMove(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return Default();
    case WM_MOUSELEAVE:
        // The bubble stays while the cursor is in its hover rectangle, which
        // reaches one pixel beyond the control.
        if (m_tip) {
            m_tip->HideIfCursorOutside();
        }
        return Default();
    case WM_DESTROY:
        // The bubble is a window of its own; without this it would stay on
        // screen, pointing at nothing, until the cursor moved away.
        if (m_tip) {
            m_tip->Hide();
        }
        return CMarkupCanvas::WindowProc(message, wParam, lParam);
    default:
        return CMarkupCanvas::WindowProc(message, wParam, lParam);
    }
}

void CMarkupStatic::OnMouseMove(const POINT& point)
{
    if (!m_tipText.empty() && m_tip) {
        CRect rect;
        GetWindowRect(&rect);
        ScreenToClient(&rect);
        if (rect.PtInRect(point)) {
            m_tip->Show(rect);
        }
    }
    RequestHoverAndLeave(HOVER_DEFAULT);
}
