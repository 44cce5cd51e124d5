#include "skin/MarkupCanvas.h"

#include "framework/system/FileOperation.h"

namespace {

std::string WithoutTrailingSeparator(std::string folder)
{
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) {
        folder.pop_back();
    }
    return folder;
}

} // namespace

CMarkupCanvas::CMarkupCanvas() : m_exeFolder(WithoutTrailingSeparator(CFileOperation().GetExeFolder())) {}

CMarkupCanvas::~CMarkupCanvas()
{
    markup::Release(m_element);
    m_element = nullptr;
    DestroyWindow();
}

void CMarkupCanvas::SetExeFolder(const std::string& folder)
{
    m_exeFolder = WithoutTrailingSeparator(folder);
}

void CMarkupCanvas::SetMarkupText(const std::string& text)
{
    markup::Release(m_element);
    m_element = nullptr;
    m_element = markup::Parse(*this, text);
    if (GetSafeHwnd() != nullptr) {
        InvalidateRect(nullptr, FALSE);
    }
}

void CMarkupCanvas::HideAndShow(int showCommand)
{
    if (GetSafeHwnd() == nullptr) {
        return;
    }
    ShowWindow(SW_HIDE);
    ShowWindow(showCommand);
}

BOOL CMarkupCanvas::RequestHoverAndLeave(UINT hoverMs)
{
    TRACKMOUSEEVENT track{};
    track.dwFlags = TME_HOVER | TME_LEAVE;
    track.hwndTrack = GetSafeHwnd();
    track.dwHoverTime = hoverMs;
    return ::TrackMouseEvent(&track);
}

LRESULT CMarkupCanvas::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        OnPaint();
        return 0;
    }
    return CStatic::WindowProc(message, wParam, lParam);
}

void CMarkupCanvas::OnPaint()
{
    CPaintDC dc(this);
    if (m_element == nullptr) {
        return;
    }
    CRect client;
    GetClientRect(&client);
    markup::Measure(m_element, client.Width(), client.Height());
    markup::Arrange(m_element, client);
    markup::Render(m_element, dc);
}
