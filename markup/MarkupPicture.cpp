#include "markup/MarkupPicture.h"

#include "markup/Markup.h"

#include "framework/gfx/DC.h"

bool CMarkupPicture::Matches(const CMarkupElement* element, const CRect& rect, COLORREF background) const
{
    return m_bitmap.IsCreated() && m_revision == markup::Revision(element) && m_background == background &&
           m_bitmap.Width() == rect.Width() && m_bitmap.Height() == rect.Height();
}

void CMarkupPicture::Keep(CMarkupElement* element, const CRect& rect, COLORREF background)
{
    const CRect local(0, 0, rect.Width(), rect.Height());
    if (!m_bitmap.CreateBitmap(local.Width(), local.Height())) {
        Drop();
        return;
    }
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    memory.SelectObject(&m_bitmap);
    memory.FillSolidRect(local, background);
    markup::Measure(element, local.Width(), local.Height());
    markup::Arrange(element, local);
    markup::Render(element, memory);
    // Measuring may load pictures or lay text out for the first time; the
    // revision read after it names the tree that was drawn.
    m_revision = markup::Revision(element);
    m_background = background;
}

void CMarkupPicture::Draw(CMarkupElement* element, CDC& dc, const CRect& rect, COLORREF background)
{
    if (element == nullptr || rect.IsRectEmpty()) {
        return;
    }
    // Pictures and texts changed since the row was measured take their new
    // sizes here; the row's height stays until the next measure of the row.
    markup::Measure(element, rect.Width(), rect.Height());
    if (!Matches(element, rect, background)) {
        Keep(element, rect, background);
    }
    markup::Arrange(element, rect);
    if (!m_bitmap.IsCreated()) {
        dc.FillSolidRect(rect, background);
        markup::Render(element, dc);
        return;
    }
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    memory.SelectObject(&m_bitmap);
    dc.BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), &memory, 0, 0, SRCCOPY);
}

void CMarkupPicture::Drop()
{
    m_bitmap.DeleteObject();
    m_revision = 0;
}
