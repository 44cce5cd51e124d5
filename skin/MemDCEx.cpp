#include "skin/MemDCEx.h"

CMemDCEx::CMemDCEx(COLORREF background, const RECT& rect, CDC* target) : m_target(target), m_rect(rect)
{
    if (m_target == nullptr || m_target->IsPrinting()) {
        return; // a printer DC is drawn on directly (never the case here)
    }
    if (m_rect.IsRectEmpty()) {
        m_target->GetClipBox(&m_rect);
    }
    if (m_rect.IsRectEmpty() || !CreateCompatibleDC(m_target) ||
        !m_bitmap.CreateBitmap(m_rect.Width(), m_rect.Height())) {
        return;
    }
    m_memory = true;
    m_oldBitmap = SelectObject(&m_bitmap);
    FillSolidRect(0, 0, m_rect.Width(), m_rect.Height(), background);
    SetWindowOrg(m_rect.left, m_rect.top);
}

CMemDCEx::~CMemDCEx()
{
    if (!m_memory) {
        return;
    }
    SetWindowOrg(0, 0);
    m_target->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, 0, 0, SRCCOPY);
    SelectObject(m_oldBitmap);
    DeleteDC();
    m_bitmap.DeleteObject();
}
