#include "skin/RecordButtonDlg.h"

#include "skin/ProgramFolder.h"

#include "framework/gfx/Image.h"
#include "framework/gfx/Rgn.h"
#include "framework/system/Path.h"
#include "framework/window/BorderlessTemplate.h"

#include <glog/logging.h>

namespace {

constexpr int BUTTON_SIZE_PX = 96;
constexpr int HIDDEN_POSITION = -100;
constexpr UINT BUTTON_HOVER_TIME_MS = 8;

} // namespace

CRecordButtonDlg::CRecordButtonDlg(CWnd* parent) : CDialogEx(IDD, parent)
{
    RegisterTemplate();
}

CRecordButtonDlg::~CRecordButtonDlg()
{
    DestroyWindow();
}

void CRecordButtonDlg::RegisterTemplate()
{
    // A tool window: no taskbar entry of its own.
    CBorderlessTemplate{.sizeDlu = {64, 59}, .style = WS_POPUP, .exStyle = WS_EX_TOOLWINDOW}.RegisterOnce(IDD);
}

BOOL CRecordButtonDlg::Create(CWnd* parent)
{
    m_pParentWnd = parent;
    return CDialogEx::Create(IDD, parent);
}

void CRecordButtonDlg::SetNotify(UINT message, WPARAM wParam, LPARAM lParam)
{
    m_notifyMessage = message;
    m_notifyWParam = wParam;
    m_notifyLParam = lParam;
}

BOOL CRecordButtonDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    // Out of sight until the owner places it.
    MoveWindow(HIDDEN_POSITION, HIDDEN_POSITION, BUTTON_SIZE_PX, BUTTON_SIZE_PX);
    CRect client;
    GetClientRect(&client);
    CRgn round;
    round.CreateEllipticRgn(client.left - 1, client.top - 1, client.right + 2, client.bottom + 2);
    SetWindowRgn(&round, TRUE);
    ModifyStyleEx(0, WS_EX_LAYERED);
    LoadPicture();
    UpdateLayer(NORMAL_ALPHA);
    return TRUE;
}

void CRecordButtonDlg::LoadPicture()
{
    const std::string path = CPath::Join(g_ExeDir, "images", "start.png");
    const CImage picture(path);
    m_pictureSize =
        picture.IsNull() ? CSize(BUTTON_SIZE_PX, BUTTON_SIZE_PX) : CSize(picture.GetWidth(), picture.GetHeight());
    if (picture.IsNull()) {
        // The button keeps its place and still works; it shows nothing.
        LOG(ERROR) << "The record button's picture " << path << " could not be loaded.";
    }
    m_memoryDC.CreateCompatibleDC(nullptr);
    m_bitmap.CreateBitmap(m_pictureSize.cx, m_pictureSize.cy);
    m_memoryDC.SelectObject(&m_bitmap);
    if (!picture.IsNull()) {
        m_memoryDC.DrawImage(picture, 0, 0);
    }
}

void CRecordButtonDlg::UpdateLayer(BYTE alpha)
{
    m_alpha = alpha;
    CRect window;
    GetWindowRect(&window);
    const POINT position{window.left, window.top};
    const POINT source{0, 0};
    const SIZE size{m_pictureSize.cx, m_pictureSize.cy};
    UpdateLayeredWindow(&m_memoryDC, &source, &position, &size, alpha);
}

void CRecordButtonDlg::OnPaint()
{
    {
        CPaintDC dc(this);
    }
    UpdateLayer(m_hovered ? HOVER_ALPHA : NORMAL_ALPHA);
}

void CRecordButtonDlg::OnMouseMove()
{
    ::SetCursor(LoadCursor(nullptr, IDC_HAND));
    if (m_hovered) {
        return;
    }
    TRACKMOUSEEVENT track;
    track.dwFlags = TME_LEAVE | TME_HOVER;
    track.hwndTrack = m_hWnd;
    track.dwHoverTime = BUTTON_HOVER_TIME_MS;
    if (::TrackMouseEvent(&track)) {
        m_hovered = true;
        Invalidate(FALSE);
    }
}

void CRecordButtonDlg::OnMouseLeave()
{
    m_hovered = false;
    Invalidate(FALSE);
}

void CRecordButtonDlg::OnLButtonUp()
{
    // The owner hears of the click before the button's own processing goes on.
    if (CWnd* owner = GetParent(); owner != nullptr && m_notifyMessage != 0) {
        owner->SendMessage(m_notifyMessage, m_notifyWParam, m_notifyLParam);
    }
}

LRESULT CRecordButtonDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove();
        return Default();
    case WM_MOUSELEAVE:
        OnMouseLeave();
        return Default();
    case WM_LBUTTONUP: {
        const HWND hwnd = m_hWnd;
        OnLButtonUp();
        // The owner may have destroyed the button in its handler.
        return IsWindow(hwnd) ? Default() : 0;
    }
    default:
        return CDialogEx::WindowProc(message, wParam, lParam);
    }
}
