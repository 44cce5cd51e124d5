#pragma once

#include "skin/ImageEx.h"

#include "framework/window/Button.h"

#include <array>
#include <memory>
#include <string>

// A button of the floating recording bar: a real child window that takes the
// mouse, whose picture the bar paints into its own layered bitmap. Its kind
// says which picture it shows and what a click means: 0 resume, 1 stop,
// 2 pause. A click flips pause and resume at once, before the recording
// state changes, and posts WM_DOCK_BUTTON_CLICK with the code (1 pause,
// 2 resume, 3 stop) to the bar.
class CDockButton : public CButton
{
public:
    static constexpr int KIND_RESUME = 0;
    static constexpr int KIND_STOP = 1;
    static constexpr int KIND_PAUSE = 2;
    static constexpr DWORD HOVER_MS = 8;

    explicit CDockButton(int kind = KIND_PAUSE);
    ~CDockButton() override;

    // Loads the pictures and creates the visible child at rect of the bar.
    BOOL Create(const RECT& rect, CWnd* parent);
    void LoadImages();
    // Draws the current picture at the button's place inside the bar.
    void Draw(CDC& barDC);

    // The kind after a click and the code the click sends.
    static int KindAfterClick(int kind, int& code);

    int GetKind() const { return m_nKind; }
    bool IsHovered() const { return m_bHover; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnLButtonUp();
    void OnMouseMove();
    void InvalidateBar();

    int m_nKind;
    bool m_bHover = false;
    bool m_bTracking = false;
    // Normal and hover picture of each kind: resume, stop, pause.
    std::array<std::unique_ptr<CImageEx>, 6> m_images;
};
