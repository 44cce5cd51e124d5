#pragma once

#include "lectern/app/BorderDlg.h"
#include "skin/MarkupStatic.h"

#include "framework/gfx/Brush.h"
#include "framework/window/Dialog.h"

#include <memory>
#include <string>

// The five-second countdown before a recording: a dark rounded box in the
// middle of the screen counting 5, 4, 3, 2, 1, 0 in big white digits over
// the hotkey hints, with the green frame around the captured screen
// (CBorderDlg). At 0 it posts its end message once to the window that made
// it and keeps showing 0; that window closes it. Enter and Esc do nothing.
class CCountdownDlg : public CDialogEx
{
public:
    static constexpr UINT IDD = 134;
    static constexpr UINT TIMER_COUNTDOWN = 4097;
    static constexpr UINT TICK_MS = 1000;
    static constexpr int START_COUNT = 5;
    static constexpr int WIDTH = 300;
    static constexpr int HEIGHT = 200;
    static constexpr BYTE ALPHA = 200;

    explicit CCountdownDlg(CWnd* notifyWnd);
    ~CCountdownDlg() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // Where the box stands on a screen of the given size under a caption bar
    // of the given height.
    static CPoint Placement(CSize screen, int captionHeight);

    int GetCount() const { return m_nCount; }
    // The number the box shows now.
    const std::string& GetShownText() const { return m_shownText; }
    CBorderDlg* GetBorder() const { return m_pBorderDlg.get(); }

    // The end message; set by the creator after Create.
    UINT m_nNotifyMsg = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static void RegisterTemplate();
    void OnTimer();
    void OnPaint();
    void ShowCount();

    std::unique_ptr<CBorderDlg> m_pBorderDlg;
    CWnd* m_pNotifyWnd;
    int m_nCount = START_COUNT;
    std::unique_ptr<CMarkupStatic> m_pCountText;
    std::unique_ptr<CMarkupStatic> m_pHintText;
    std::string m_shownText;
    CBrush m_brBlack{RGB(0, 0, 0)};
};
