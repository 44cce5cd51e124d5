#include "lectern/app/GuideSlider.h"

#include <algorithm>

CGuideSlider::CGuideSlider(int pageCount) : m_pageCount(std::max(pageCount, 0)) {}

void CGuideSlider::Start()
{
    m_current = 0;
    m_previous = 0;
    m_offset = 0;
    m_slideTimer = false;
    m_enterShown = false;
    StartPageTimer();
}

bool CGuideSlider::GoToPage(int page)
{
    // A number from a stray message must not hide the enter button of the
    // last page, where no timer would ever show it again.
    if (page < 0 || page >= m_pageCount)
        return false;
    m_enterShown = false;
    m_previous = m_current;
    m_current = page;
    m_offset = m_previous < page ? PAGE_WIDTH : 0;
    m_pageTimer = false;
    m_slideTimer = true;
    return true;
}

void CGuideSlider::OnPageTimer()
{
    if (m_current >= m_pageCount - 1) {
        m_pageTimer = false;
        return;
    }
    GoToPage(m_current + 1);
}

void CGuideSlider::OnSlideTick()
{
    if (!m_slideTimer)
        return;
    if (m_previous < m_current) {
        m_offset -= SLIDE_STEP;
        if (m_offset > 0)
            return;
        m_offset = 0;
    } else {
        m_offset += SLIDE_STEP;
        if (m_offset < PAGE_WIDTH)
            return;
        m_offset = PAGE_WIDTH;
    }
    EndSlide();
}

void CGuideSlider::EndSlide()
{
    m_slideTimer = false;
    StartPageTimer();
    m_enterShown = m_current == m_pageCount - 1;
    m_previous = m_current;
}

void CGuideSlider::StartPageTimer()
{
    m_pageTimer = true;
    ++m_pageTimerStarts;
}

std::vector<CGuideSlider::Placement> CGuideSlider::Placements() const
{
    if (m_previous == m_current)
        return {{m_current, 0}};
    const int lo = std::min(m_previous, m_current);
    const int hi = std::max(m_previous, m_current);
    return {{lo, m_offset - PAGE_WIDTH}, {hi, m_offset}};
}
