#include "tools/fwdemo/DemoDialog.h"

#include <string>

namespace {

constexpr UINT ID_MENU_BUTTON = 201;
constexpr UINT ID_EDIT = 202;
constexpr UINT ID_LIST = 203;
constexpr UINT ID_COMBO = 204;
constexpr UINT ID_OPEN = 301;
constexpr UINT ID_SAVE = 302;
constexpr UINT ID_ABOUT = 303;
constexpr UINT ID_DETAILS = 304;

const char* const ROWS[] = {"第一章 课程介绍", "Chapter 2: Recording", "第三章 发布", "Chapter 4: Sharing"};

} // namespace

void CDemoDialog::RegisterTemplate()
{
    CDialogTemplate dialog;
    dialog.style = WS_POPUP | WS_SYSMENU | DS_SETFONT | DS_FIXEDSYS;
    dialog.xDlu = 40 * 4 / 6;
    dialog.yDlu = 40 * 8 / 13;
    dialog.widthDlu = 300;
    dialog.heightDlu = 200;
    dialog.caption = "Window layer demo";
    CDialogTemplate::Register(TEMPLATE_ID, dialog);
}

BOOL CDemoDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_captionFont.CreatePixelFont(14, "Microsoft YaHei", FW_BOLD);
    m_textFont.CreatePixelFont(13, "微软雅黑");
    m_menuButton.Create("菜单 Menu", WS_CHILD | WS_VISIBLE, CRect(20, 50, 130, 80), this, ID_MENU_BUTTON);
    m_menuButton.SetFont(&m_textFont);
    m_edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(145, 50, 430, 78), this, ID_EDIT);
    m_edit.SetFont(&m_textFont);
    m_edit.SetWindowText("输入文字 Edit me");
    m_list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_OWNERDRAWVARIABLE | LBS_NOTIFY, CRect(20, 95, 210, 300), this,
                  ID_LIST);
    for (std::size_t i = 0; i < std::size(ROWS); ++i) {
        m_list.AddItem(i);
    }
    m_list.SetCurSel(1);
    m_combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_HASSTRINGS | WS_VSCROLL, CRect(225, 95, 430, 260),
                   this, ID_COMBO);
    m_combo.SetFont(&m_textFont);
    for (const char* device : {"USB 摄像头", "Integrated Camera", "虚拟设备"}) {
        m_combo.AddString(device);
    }
    m_combo.SetCurSel(0);

    m_moreMenu.CreatePopupMenu();
    m_moreMenu.AppendMenu(MF_STRING, ID_DETAILS, "Details");
    m_menu.CreatePopupMenu();
    m_menu.AppendOwnerDrawItem(0, ID_OPEN, 0);
    m_menu.AppendOwnerDrawItem(0, ID_SAVE, 1);
    m_menu.AppendOwnerDrawItem(0, ID_ABOUT, 2);
    m_menu.AppendMenu(MF_POPUP, &m_moreMenu, "More");
    return TRUE;
}

UINT CDemoDialog::ShowMenu()
{
    CRect button;
    m_menuButton.GetWindowRect(&button);
    return static_cast<UINT>(m_menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, button.left, button.bottom, this));
}

void CDemoDialog::Paint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(client, RGB(255, 255, 255));
    dc.FillSolidRect(CRect(0, 0, client.Width(), CAPTION_HEIGHT), CAPTION_COLOUR);
    dc.SelectObject(&m_captionFont);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(255, 255, 255));
    CRect caption(12, 0, client.Width(), CAPTION_HEIGHT);
    dc.DrawText("课件录制 — window layer demo", &caption, DT_SINGLELINE | DT_VCENTER);
    CBrush border(RGB(41, 48, 54));
    dc.FrameRect(client, &border);
}

void CDemoDialog::DrawRow(DRAWITEMSTRUCT* item)
{
    CDC& dc = *item->hDC;
    const CRect rect(item->rcItem);
    const bool selected = item->itemState & ODS_SELECTED;
    dc.FillSolidRect(rect, selected ? RGB(166, 175, 201) : ROW_COLOURS[item->itemData % 2]);
    dc.SelectObject(&m_textFont);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(40, 40, 40));
    CRect text = rect;
    text.left += 8;
    dc.DrawText(ROWS[item->itemData % std::size(ROWS)], &text, DT_SINGLELINE | DT_VCENTER);
}

void CDemoDialog::DrawMenuItem(DRAWITEMSTRUCT* item)
{
    static const char* const LABELS[] = {"打开 Open", "保存 Save", "关于 About"};
    CDC& dc = *item->hDC;
    const CRect rect(item->rcItem);
    const bool selected = item->itemState & ODS_SELECTED;
    dc.FillSolidRect(rect, selected ? RGB(62, 154, 232) : RGB(248, 248, 248));
    dc.SelectObject(&m_textFont);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(selected ? RGB(255, 255, 255) : RGB(60, 60, 60));
    CRect text = rect;
    text.left += 12;
    dc.DrawText(LABELS[item->itemData % 3], &text, DT_SINGLELINE | DT_VCENTER);
}

LRESULT CDemoDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        return TRUE;
    case WM_NCHITTEST: {
        POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ScreenToClient(&point);
        if (point.y >= 0 && point.y < CAPTION_HEIGHT) {
            return HTCAPTION;
        }
        break;
    }
    case WM_MEASUREITEM: {
        auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (item->CtlType == ODT_MENU) {
            item->itemHeight = 28;
            item->itemWidth = 140;
        } else {
            item->itemHeight = static_cast<UINT>(26 + 8 * (item->itemData % 2));
        }
        return TRUE;
    }
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        if (item->CtlType == ODT_MENU) {
            DrawMenuItem(item);
        } else {
            DrawRow(item);
        }
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == ID_MENU_BUTTON && HIWORD(wParam) == BN_CLICKED) {
            ShowMenu();
            return 0;
        }
        break;
    default:
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
