#include "lectern/app/SplashWindow.h"

#include "framework/gfx/Rgn.h"
#include "framework/gfx/RotatedImage.h"

#include <glog/logging.h>

CSplashWindow::CSplashWindow(std::string picturePath) : m_picturePath(std::move(picturePath)) {}

CSplashWindow::~CSplashWindow()
{
    DestroyWindow();
}

POINT CSplashWindow::Placement(SIZE screen, SIZE window)
{
    return POINT{screen.cx / 2 - window.cx / 2, screen.cy / 2 - window.cy / 2};
}

BOOL CSplashWindow::CreateSplash()
{
    if (!m_picture.Load(m_picturePath)) {
        LOG(WARNING) << "No splash picture at " << m_picturePath;
        return FALSE;
    }
    const SIZE size{m_picture.GetWidth(), m_picture.GetHeight()};
    const POINT place = Placement(SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}, size);
    if (!CreateEx(WS_EX_LAYERED | WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "", WS_POPUP,
                  CRect(place.x, place.y, place.x + size.cx, place.y + size.cy), nullptr, 0))
        return FALSE;
    if (!m_frameDC.CreateCompatibleDC(nullptr) || !m_frame.CreateBitmap(size.cx, size.cy)) {
        DestroyWindow();
        return FALSE;
    }
    m_frameDC.SelectObject(&m_frame);
    CRgn circle;
    if (circle.CreateEllipticRgn(0, 0, size.cx, size.cy))
        SetWindowRgn(&circle, FALSE);
    DrawRotated();
    return TRUE;
}

void CSplashWindow::Show()
{
    if (GetSafeHwnd() == nullptr)
        return;
    SetTimer(TIMER_ID, CSplashSpinner::TICK_MS);
    ShowWindow(SW_SHOWNA);
}

void CSplashWindow::Close()
{
    DestroyWindow();
}

void CSplashWindow::Turn()
{
    m_spinner.Tick();
    DrawRotated();
}

void CSplashWindow::DrawRotated()
{
    if (GetSafeHwnd() == nullptr || !m_frame.IsCreated())
        return;
    const CRect whole(0, 0, m_frame.Width(), m_frame.Height());
    m_frameDC.ClearToTransparent(whole);
    CRotatedImage::Draw(m_frameDC, m_picture, whole, m_spinner.Angle());
    const POINT origin{0, 0};
    const SIZE size{whole.Width(), whole.Height()};
    UpdateLayeredWindow(&m_frameDC, &origin, nullptr, &size, 255);
}

LRESULT CSplashWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && wParam == TIMER_ID) {
        Turn();
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
