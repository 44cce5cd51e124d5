#pragma once

#include "framework/gfx/Image.h"
#include "framework/window/Wnd.h"

#include <cstdint>
#include <string>

namespace trimmer {

// A horizontal scroll bar drawn from two arrow pictures, a track and a thumb.
// It tells its parent with NOTIFY_MESSAGE (WM_HSCROLL) sent at once: the code in the low 16
// bits of wParam and the value, whole, in the bits above (positions of a
// wide timeline pass 65 535), lParam the bar's window. Codes: 0 one step
// left and 1 one step right (value 1, or 0 at the limit), 2 page left and 3
// page right, 4 the thumb dragged (value: the new position).
class CSkinScrollbar : public CWnd
{
public:
    static constexpr UINT ID = 13856;
    // The notification (WM_HSCROLL, which the window layer does not name) and its codes.
    static constexpr UINT NOTIFY_MESSAGE = 0x0114;
    static constexpr int LINE_LEFT = 0;
    static constexpr int LINE_RIGHT = 1;
    static constexpr int PAGE_LEFT = 2;
    static constexpr int PAGE_RIGHT = 3;
    static constexpr int THUMB_POSITION = 4;
    static constexpr UINT_PTR REPEAT_TIMER = 1;
    static constexpr UINT REPEAT_MS = 100;
    static constexpr COLORREF BACKGROUND = RGB(0x12, 0x12, 0x12);
    static constexpr COLORREF TRACK_COLOUR = RGB(0xCD, 0xCD, 0xCD); // ARGB 0xFFCDCDCD
    static constexpr COLORREF THUMB_COLOUR = RGB(0x52, 0xAD, 0xBF); // ARGB 0xFF52ADBF

    static WPARAM MakeNotification(int code, int value)
    {
        return (static_cast<WPARAM>(static_cast<unsigned>(value)) << 16) | static_cast<WPARAM>(code & 0xFFFF);
    }
    static int NotificationCode(WPARAM wParam) { return static_cast<int>(wParam & 0xFFFF); }
    static int NotificationValue(WPARAM wParam) { return static_cast<int>(wParam >> 16); }

    CSkinScrollbar() = default;
    ~CSkinScrollbar() override;

    bool Create(const CRect& rect, CWnd* parent);
    void SetLeftImage(const std::string& path) { m_leftArrow.Load(path); }
    void SetRightImage(const std::string& path) { m_rightArrow.Load(path); }
    // The range (both ends at least 0); the bar hides when both are 0.
    void SetRange(int minimum, int maximum);
    // Moves the thumb to a position the owner scrolled to (no notification).
    void SetPosition(int position);
    // Arrow size and thumb height follow the window's size.
    void UpdateGeometry();

    int Position() const { return m_position; }
    int Minimum() const { return m_minimum; }
    int Maximum() const { return m_maximum; }
    const CRect& Thumb() const { return m_thumb; }
    int ArrowSize() const { return m_arrowSize; }
    int TrackWidth() const { return m_width - 2 * m_arrowSize; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Notify(int code, int value);
    void Paint(CDC& dc);
    void OnLButtonDown(int x, int y);
    void OnMouseMove(int x);
    void OnLButtonUp();
    void PageTo(int x);
    void StepArrow();
    void PlaceThumb(int left);
    void ThumbFromPosition();
    int PositionFromThumb() const;

    int m_width = 0;
    int m_height = 0;
    int m_arrowSize = 16;
    CRect m_thumb{16, 1, 16, 15};
    int m_minimum = 0;
    int m_maximum = 200;
    int m_position = 0;
    double m_ratio = 0.0;
    bool m_dragging = false;
    bool m_leftHeld = false;
    bool m_rightHeld = false;
    int m_pressX = 0;
    int m_pressThumbLeft = 0;
    CImage m_leftArrow;
    CImage m_rightArrow;
};

} // namespace trimmer
