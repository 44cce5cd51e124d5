#pragma once

#include <vector>

// The paging of the first-run guide, without a window: which page shows,
// where a slide between two pages stands, which of the guide's two timers
// runs and whether the enter button shows. The guide calls it from its timers
// and dot clicks and paints what it says.
//
// Pages wait PAGE_DELAY_MS, then the next one slides in from the right in
// SLIDE_TICK_MS ticks of SLIDE_STEP pixels; an earlier page slides in from the
// left. On the last page the pages stop and the enter button shows.
class CGuideSlider
{
public:
    static constexpr int PAGE_WIDTH = 800;
    static constexpr int SLIDE_STEP = 150;
    static constexpr unsigned PAGE_DELAY_MS = 3000;
    static constexpr unsigned SLIDE_TICK_MS = 30;

    // Where one page is drawn (its left edge; pages are drawn at their own
    // size from the top).
    struct Placement
    {
        int page;
        int x;
    };

    explicit CGuideSlider(int pageCount);

    // The guide opens on page 0 with the page timer running.
    void Start();
    // A dot was chosen (or the page timer moved on). A page beyond the last
    // changes nothing; false then.
    bool GoToPage(int page);
    // The page timer fired: on to the next page, or, on the last, the timer stops.
    void OnPageTimer();
    // The slide timer fired: the slide moves on one step; when it reaches its
    // end the slide timer stops, the page timer starts again and, on the last
    // page, the enter button shows.
    void OnSlideTick();

    int PageCount() const { return m_pageCount; }
    int CurrentPage() const { return m_current; }
    int PreviousPage() const { return m_previous; }
    int Offset() const { return m_offset; }
    bool IsPageTimerRunning() const { return m_pageTimer; }
    bool IsSlideTimerRunning() const { return m_slideTimer; }
    // How often the page timer was (re)started: a restart of a running timer
    // counts too, since it starts the page delay again.
    int PageTimerStarts() const { return m_pageTimerStarts; }
    bool IsEnterShown() const { return m_enterShown; }
    // The pages to draw, in drawing order.
    std::vector<Placement> Placements() const;

private:
    void StartPageTimer();
    void EndSlide();

    int m_pageCount;
    int m_current = 0;
    int m_previous = 0;
    int m_offset = 0;
    bool m_pageTimer = false;
    bool m_slideTimer = false;
    int m_pageTimerStarts = 0;
    bool m_enterShown = false;
};
