#pragma once

#include "lectern/app/GuideSlider.h"
#include "skin/CommonButton.h"

#include "framework/gfx/Bitmap.h"
#include "framework/gfx/DC.h"
#include "framework/gfx/Image.h"
#include "framework/window/Dialog.h"

#include <array>
#include <memory>
#include <vector>

// The first-run guide: four picture pages of 800 x 496 that slide by
// themselves every three seconds, a dot for each page to choose it, a close
// cross and, on the last page, an enter button. It runs modally over the
// cover (CShadowDlg), its owner; however it closes, the cover closes with it.
class CGuideDlg : public CDialogEx
{
public:
    static constexpr UINT IDD = 148;
    static constexpr int WIDTH = 800;
    static constexpr int HEIGHT = 496;
    static constexpr int PAGE_COUNT = 4;
    // A dot's click: wParam is the page.
    static constexpr UINT WM_GO_TO_PAGE = WM_USER + 257;
    static constexpr UINT_PTR PAGE_TIMER = 4097;
    static constexpr UINT_PTR SLIDE_TIMER = 4098;
    static constexpr COLORREF BACKGROUND = 0xF0F0F0;

    explicit CGuideDlg(CWnd* parent);
    ~CGuideDlg() override;

    BOOL OnInitDialog() override;

    // Where the window stands: centred over the owner's rectangle.
    static CRect Placement(const CRect& owner);
    // The dot of page i and the current-dot picture's corner for page p.
    static CRect DotRect(int page);
    static CPoint CurrentDotCorner(int page);

    const CGuideSlider& Slider() const { return m_slider; }
    CCommonButton* GetCloseButton() const { return m_pCloseButton.get(); }
    CCommonButton* GetEnterButton() const { return m_pEnterButton.get(); }
    CCommonButton* GetDot(int page) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static void RegisterTemplate();
    void LoadPictures();
    void CreateButtons();
    std::unique_ptr<CCommonButton> MakeButton(const CRect& rect, const std::string& normal, const std::string& hover,
                                              UINT message, WPARAM wParam, bool visible);
    LRESULT OnGoToPage(int page);
    void OnTimer(UINT_PTR id);
    void OnPaint();
    void OnClose();
    // Brings the dots, the enter button and the timers in step with the slider.
    void ApplySlider();
    void ShowDots();

    CGuideSlider m_slider{PAGE_COUNT};
    std::vector<std::unique_ptr<CCommonButton>> m_dots;
    std::array<CImage, PAGE_COUNT> m_pages;
    std::array<CImage, 2> m_currentDots;
    std::unique_ptr<CCommonButton> m_pCloseButton;
    std::unique_ptr<CCommonButton> m_pEnterButton;
    // What the timers do now, so that ApplySlider starts and stops them only on a change.
    bool m_slideTimerOn = false;
    int m_pageTimerStarts = 0;
    // The frame is composed off-screen, then copied in one go.
    CDC m_memDC;
    CBitmap m_memBitmap;
};
