#pragma once

#include "lectern/app/LecternApp.h"
#include "lectern/app/SplashSpinner.h"

#include "framework/gfx/Bitmap.h"
#include "framework/gfx/DC.h"
#include "framework/gfx/Image.h"
#include "framework/window/Wnd.h"

#include <string>

// The picture that turns in the middle of the screen while the recorder
// starts: a borderless, topmost layered window the size of the picture,
// shown without taking the activation, turned every TICK_MS by the
// spinner's rule until the main window closes it. It lives on the GUI thread
// (where all windows live); it turns whenever that thread's loop runs.
//
// The picture's own alpha shapes the window where a compositor shows
// per-pixel alpha; the window is also cut to the circle inscribed in the
// picture, so without one a turned picture never shows its corners.
class CSplashWindow : public CWnd, public ISplashWindow
{
public:
    static constexpr UINT_PTR TIMER_ID = 2;

    explicit CSplashWindow(std::string picturePath);
    ~CSplashWindow() override;

    // Loads the picture and creates the window centred on the primary
    // screen with the first frame drawn; FALSE (and no window) when the
    // picture does not load or the window cannot be made.
    BOOL CreateSplash();
    // Starts the turning and shows the window without activating it.
    void Show();
    // Removes the window at once, also in the middle of a turn.
    void Close() override;

    // One tick: the angle turns on and the frame is drawn.
    void Turn();
    // Draws the current angle's frame into the layered window.
    void DrawRotated();

    const CSplashSpinner& Spinner() const { return m_spinner; }
    // Where a window of the given size stands on a screen of the given size.
    static POINT Placement(SIZE screen, SIZE window);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::string m_picturePath;
    CImage m_picture;
    CSplashSpinner m_spinner;
    // The one frame buffer, made with the window and reused every tick.
    CBitmap m_frame;
    CDC m_frameDC;
};
