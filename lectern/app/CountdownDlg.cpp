#include "lectern/app/CountdownDlg.h"

#include "skin/SwallowEnterEscape.h"

#include "framework/window/BorderlessTemplate.h"
#include "markup/Markup.h"

#include <glog/logging.h>

namespace {

constexpr UINT TEXT_ID = 0xFFFF;

std::string CountMarkup(int count)
{
    return "\t<StackPanel Grid.Row = '0' Orientation='Horizontal'>\t<TextBlock Foreground='white' FontSize='80' "
           "FontWeight='Bold' FontFamily='SimHei' Margin='130,20,0,0'>" +
           std::to_string(count) +
           "</TextBlock>\t<TextBlock Foreground='white' FontSize='18' FontFamily='SimHei' "
           "Margin='10,70,0,0'>秒</TextBlock></StackPanel>\t";
}

std::string HintMarkup()
{
    const std::string text = "<TextBlock Foreground='white' FontSize='16' FontFamily='Microsoft YaHei' ";
    return "<StackPanel Orientation='Horizontal'><Grid HorizontalAlignment='Center'><Grid.ColumnDefinitions>"
           "<ColumnDefinition/><ColumnDefinition/></Grid.ColumnDefinitions><Grid.RowDefinitions><RowDefinition/>"
           "<RowDefinition/></Grid.RowDefinitions>" +
           text + "Grid.Column='0' Grid.Row='0' Margin='100,0,0,0'>F9</TextBlock>" + text +
           "Grid.Column='0' Grid.Row='1' Margin='100,5,0,0'>F10</TextBlock>" + text +
           "Grid.Column='2' Grid.Row='0' HorizontalAlignment='Left' Margin='10,0,0,0'>暂停/继续</TextBlock>" + text +
           "Grid.Column='2' Grid.Row='1' HorizontalAlignment='Left' Margin='10,5,0,0'>结束录制</TextBlock>"
           "</Grid></StackPanel>";
}

} // namespace

CCountdownDlg::CCountdownDlg(CWnd* notifyWnd) : CDialogEx(IDD, nullptr), m_pNotifyWnd(notifyWnd)
{
    RegisterTemplate();
}

CCountdownDlg::~CCountdownDlg()
{
    m_pCountText.reset();
    m_pHintText.reset();
    m_pBorderDlg.reset();
    DestroyWindow();
}

void CCountdownDlg::RegisterTemplate()
{
    CBorderlessTemplate{.sizePx = {WIDTH, HEIGHT}, .style = WS_POPUP | WS_SYSMENU}.RegisterOnce(IDD);
}

CPoint CCountdownDlg::Placement(CSize screen, int captionHeight)
{
    int y = (screen.cy - captionHeight - HEIGHT) / 2;
    if (y <= 0)
        y = 0;
    else if (y > 7)
        y -= 7;
    return CPoint((screen.cx - WIDTH) / 2, y);
}

BOOL CCountdownDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    // No task-bar button; translucent where a compositor runs.
    ModifyStyleEx(0, WS_EX_TOOLWINDOW);
    ModifyStyleEx(0, WS_EX_LAYERED);
    SetLayeredWindowAttributes(0, ALPHA, LWA_ALPHA);
    SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    const CPoint place =
        Placement(CSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)), GetSystemMetrics(SM_CYCAPTION));
    MoveWindow(place.x, place.y, WIDTH, HEIGHT, TRUE);
    CRect client;
    GetClientRect(&client);
    CRgn rounded;
    rounded.CreateRoundRectRgn(client.left, client.top, client.right + 1, client.bottom + 1, 6, 6);
    SetWindowRgn(&rounded, TRUE);

    m_pCountText = std::make_unique<CMarkupStatic>();
    if (m_pCountText->Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, WIDTH, HEIGHT / 2), this, TEXT_ID))
        m_pCountText->SetMarkupText(CountMarkup(m_nCount));
    m_shownText = std::to_string(m_nCount);
    m_pHintText = std::make_unique<CMarkupStatic>();
    if (m_pHintText->Create("", WS_CHILD | WS_VISIBLE, CRect(0, HEIGHT / 2, WIDTH, HEIGHT), this, TEXT_ID))
        m_pHintText->SetMarkupText(HintMarkup());
    SetTimer(TIMER_COUNTDOWN, TICK_MS);

    m_pBorderDlg = std::make_unique<CBorderDlg>(this);
    if (!m_pBorderDlg->Create(CBorderDlg::IDD, this))
        LOG(WARNING) << "The capture frame cannot be shown.";
    return TRUE;
}

BOOL CCountdownDlg::PreTranslateMessage(MSG* msg)
{
    if (SwallowEnterEscape(msg))
        return TRUE;
    return CDialogEx::PreTranslateMessage(msg);
}

LRESULT CCountdownDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        OnTimer();
        break;
    case WM_PAINT:
        OnPaint();
        return 0;
    default:
        break;
    }
    return CDialogEx::WindowProc(message, wParam, lParam);
}

void CCountdownDlg::OnTimer()
{
    // Only the countdown's timer exists; a tick after the end changes nothing.
    if (m_nCount <= 0)
        return;
    --m_nCount;
    ShowCount();
    if (m_nCount == 0) {
        KillTimer(TIMER_COUNTDOWN);
        if (m_pNotifyWnd != nullptr && m_pNotifyWnd->GetSafeHwnd() != nullptr)
            m_pNotifyWnd->PostMessage(m_nNotifyMsg, 0, 0);
    }
}

void CCountdownDlg::ShowCount()
{
    m_shownText = std::to_string(m_nCount);
    if (!m_pCountText || m_pCountText->GetSafeHwnd() == nullptr)
        return;
    // The digit is the first text block of the count's tree.
    if (CMarkupElement* root = m_pCountText->GetMarkupElement(); root != nullptr && markup::VisualChildCount(root) > 0)
        markup::SetText(markup::VisualChild(root, 0), m_shownText);
    m_pCountText->ShowWindow(SW_HIDE);
    m_pCountText->ShowWindow(SW_SHOW);
}

void CCountdownDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(client, RGB(0, 0, 0));
}
