#pragma once

#include "trimmer/model/CutRange.h"
#include "trimmer/model/SlideRecord.h"
#include "trimmer/ui/OperationRecord.h"

#include "framework/gfx/Bitmap.h"
#include "framework/gfx/DC.h"
#include "framework/gfx/Font.h"
#include "framework/gfx/Image.h"
#include "framework/window/Wnd.h"

#include <cstdint>
#include <string>
#include <vector>

namespace trimmer {

class ITimelineHost;

// The editor's timeline: a ruler with a tick every second and a label every
// minute, a mark for every slide, the cuts with their lengths, the start and
// end marks and the play cursor with a handle the user drags to seek. The
// view scrolls horizontally by an integer offset (no system scroll bar; the
// strip's skinned bar drives it) and paints only its visible part, so an
// hour at the largest scale costs what a minute costs. It owns the cut list.
class CVVEditControl : public CWnd
{
public:
    static constexpr UINT ID = 2410;
    static constexpr double START_MEDIA_LENGTH = 1800.0;
    static constexpr int START_SCALE = 11;
    static constexpr int ZOOM_STEP = 11;
    static constexpr int MAX_SCALE = 22;
    static constexpr int RULER_HEIGHT = 30;
    static constexpr int HANDLE_WIDTH = 13;
    static constexpr int SCROLL_MARGIN = 30;
    static constexpr int MINOR_TICK = 7;
    static constexpr int LABEL_EVERY = 60;
    static constexpr int SLIDE_LINE_Y = 65;
    static constexpr int CUT_TOP = 45;
    static constexpr int CUT_HEIGHT = 40;
    static constexpr std::uint32_t CUT_FILL = 0x965AC8C8;
    static constexpr COLORREF CURSOR_COLOUR = RGB(173, 245, 253);
    static constexpr COLORREF SLIDE_LINE_COLOUR = RGB(197, 197, 197);
    static constexpr COLORREF RULER_COLOUR = RGB(127, 127, 127);
    static constexpr COLORREF TEXT_COLOUR = RGB(128, 128, 128);
    // Auto-scroll directions while dragging.
    static constexpr int SCROLL_LEFT = 0;
    static constexpr int SCROLL_RIGHT = 1;
    static constexpr int SCROLL_NONE = 2;

    CVVEditControl();
    ~CVVEditControl() override;

    // A shown child "VVEditControl" of the strip; the pictures come from
    // exeFolder/images/Trimmer/.
    bool Create(const CRect& rect, CWnd* parent, UINT id, ITimelineHost* host, const std::string& exeFolder);

    void SetHost(ITimelineHost* host) { m_host = host; }

    // The media length in seconds; 0 or less means no media: no scale, no
    // marks, no cuts.
    void SetMediaLength(double seconds);
    void SetZoomLevel(int level);
    // The client size (read from the window when it has one).
    void SetClientSize(int width, int height);

    // The marks at the cursor; refused (false) without media.
    bool MarkStart();
    bool MarkEnd();
    // The marked range becomes a cut (recorded through the host); false when
    // a mark is missing or the end second is not after the start second.
    bool AddCut();
    void UndoCut();
    // Appends the record's cut and leaves the marks at its start and end.
    void RedoCut(const COperationRecord& record);
    // Reads "Start:<<s>>End:<<e>>" into the marks; false (nothing changed)
    // when either word is missing.
    bool ParseCutOperation(const std::string& record);

    void SetSlides(const std::vector<SlideRecord>* slides);
    void SetPosition(std::int64_t seconds) { m_position = seconds; }
    std::int64_t Position() const { return m_position; }

    // Scrolling (content pixels).
    void AutoScroll(int direction);
    void ScrollCursorIntoView();
    // Scrolls to x (clamped) without telling the host: the scroll bar asked.
    void ScrollTo(int x);
    int ScrollPosition() const { return m_scrollPosition; }
    int ScrollLimit() const;
    int AutoScrollDirection() const { return m_autoScrollDirection; }

    // The handle's rectangle in content pixels for the current cursor.
    CRect HandleRect() const;
    // Whole seconds as "HH:MM:SS" (hours of a day).
    static std::string TimeLabelText(std::int64_t seconds);
    static std::string CutLabelText(std::int64_t length);

    bool HasMedia() const { return m_mediaLength > 0; }
    double MediaLength() const { return m_mediaLength; }
    int PixelsPerSecond() const { return m_pixelsPerSecond; }
    int MinScale() const { return m_minScale; }
    int MaxScale() const { return m_maxScale; }
    int ZoomLevel() const { return m_zoomLevel; }
    int ContentWidth() const;
    int ClientWidth() const { return m_clientWidth; }
    const std::vector<CutRange>& Cuts() const { return m_cuts; }
    bool StartMarked() const { return m_startMarked; }
    bool EndMarked() const { return m_endMarked; }
    std::int64_t StartMark() const { return m_startMark; }
    std::int64_t EndMark() const { return m_endMark; }
    bool IsDragging() const { return m_dragging; }

    // Draws the visible part of the timeline into dc (client coordinates).
    void Draw(CDC& dc);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Layout();
    void Repaint();
    void SetScrollPosition(int x, bool tellHost);
    void OnLButtonDown(int x, int y);
    void OnMouseMove(int x, int y);
    void OnLButtonUp(int x, int y);
    void EndDrag();
    void PostContentX(int contentX);
    void DrawRuler(CDC& dc, int left, int right);
    void DrawSlides(CDC& dc, int left, int right);
    void DrawCursor(CDC& dc);
    void DrawMark(CDC& dc, std::int64_t second, const char* prefix, bool end);
    void DrawCuts(CDC& dc, int left, int right);
    void FillCut(CDC& dc, int from, int to);

    ITimelineHost* m_host = nullptr;
    double m_mediaLength = START_MEDIA_LENGTH;
    int m_pixelsPerSecond = START_SCALE;
    int m_zoomLevel = 0;
    int m_minScale = 0;
    int m_maxScale = MAX_SCALE;
    int m_clientWidth = 660;
    int m_clientHeight = 119;
    std::int64_t m_position = 0;
    bool m_startMarked = false;
    bool m_endMarked = false;
    std::int64_t m_startMark = 0;
    std::int64_t m_endMark = 0;
    std::vector<CutRange> m_cuts;
    const std::vector<SlideRecord>* m_slides = nullptr;
    // The slides' times in seconds, read when the list is handed over (the
    // editor hands it again after every change of a time).
    std::vector<std::int64_t> m_slideSeconds;
    int m_scrollPosition = 0;
    bool m_dragging = false;
    int m_autoScrollDirection = SCROLL_NONE;
    int m_lastMouseX = 0;
    CImage m_handleImage;
    CImage m_slideImage;
    CImage m_markImage;
    CFont m_rulerFont;
    CFont m_textFont;
    // A strip of the cut colour, blended tile by tile over a cut's visible part.
    CBitmap m_cutTile;
    CDC m_cutTileDC;
};

} // namespace trimmer
