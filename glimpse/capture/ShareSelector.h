#pragma once

#include "glimpse/capture/CaptureSettings.h"
#include "glimpse/capture/IScreenBackend.h"
#include "glimpse/capture/WindowHighlight.h"

#include "framework/gfx/Bitmap.h"
#include "framework/window/Wnd.h"

#include <array>
#include <memory>
#include <string>

class CDialog;
class WLiveCapture;

// The logic of the selection dialog, made when the dialog initialises: it
// sets the controls up for the capture's mode, answers the three choices and
// Apply, and is the window picker itself (it subclasses the picture static).
//
// The choices change only the dialog (and show or hide the area frame);
// Apply hands the checked one to the capture: the mode, and in full-screen
// mode the desktop rectangle, in area mode the frame's area clipped to the
// desktop. Window mode without a picked window refuses with a message box.
//
// The picker: pressing the button on it captures the mouse and shows the
// dragging picture and pointer; while dragging, the client window under the
// pointer (read through a screen connection of its own, opened for the drag)
// is shown in the edit and framed by a highlight overlay, except the dialog
// itself, which selects nothing; releasing the button makes the framed
// window the capture's window (none: 0). GUI thread only.
class CShareSelector final : public CWnd
{
public:
    static constexpr const char* TEXT_FULL_SCREEN = "全屏共享";
    static constexpr const char* TEXT_AREA = "共享区域";
    static constexpr const char* TEXT_FIXED_REGION = "共享某一区域";
    static constexpr const char* TEXT_NO_WINDOW = "* 没有选择窗口 *";
    static constexpr const char* TEXT_NO_WINDOW_CHOSEN = "你没有选择共享的窗口.\n请用按住图标，选择窗口\n";
    static constexpr const char* CAPTION_NO_WINDOW_CHOSEN = "没选择窗口";

    CShareSelector(CDialog& dialog, WLiveCapture& capture);
    ~CShareSelector() override;

    // Takes over the picker and sets the controls up for the capture's mode.
    bool Init();

    void OnFullScreen();
    void OnWindow();
    void OnFixedRegion();
    void OnApply();

    bool IsDragging() const { return m_dragging; }
    // The window framed while dragging, 0 for none.
    std::uint32_t Highlighted() const { return m_highlighted; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    enum EPicture
    {
        PICTURE_NORMAL,
        PICTURE_DRAGGING,
        PICTURE_DISABLED,
        PICTURES
    };

    void SetUpForMode(ECaptureMode mode);
    void ShowPicker(EPicture picture, bool enabled);
    void SetChoiceText(const std::string& text, bool enabled);
    void ShowCaptureWindow();
    static std::string Describe(const SPointedWindow& window);
    ECaptureMode CheckedMode() const;
    SScreenInfo Desktop() const;

    void BeginPick();
    void MovePick();
    void EndPick();
    void CancelPick();
    void FinishPick();

    CDialog& m_dialog;
    WLiveCapture& m_capture;
    std::array<CBitmap, PICTURES> m_pictures;
    HCURSOR m_pickCursor = nullptr;
    CWindowHighlight m_highlight;
    bool m_dragging = false;
    bool m_pointedKnown = false;
    std::uint32_t m_pointed = 0;     // the window under the pointer at the last move
    std::uint32_t m_highlighted = 0; // the window framed now
    std::shared_ptr<IScreenBackend> m_screen;
    SScreenInfo m_screenInfo;
};
