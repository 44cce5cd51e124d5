#include "skin/MessageBoxLayout.h"

#include "markup/MessageBoxMarkup.h"

#include <optional>

std::string CMessageBoxLayout::PictureName(int icon)
{
    switch (icon) {
    case 0:
        return "msgbox_ico_done.png";
    case 1:
    case 2:
    case 3:
        return "msgbox_ico_alert.png";
    default:
        return {};
    }
}

std::string CMessageBoxLayout::OkCaption(const std::string& given, int layout)
{
    if (!given.empty()) {
        return given;
    }
    return layout == LAYOUT_OK_CANCEL ? "是" : "确定";
}

std::string CMessageBoxLayout::CancelCaption(const std::string& given)
{
    return given.empty() ? "否" : given;
}

CRect CMessageBoxLayout::ButtonRect(int boxWidth, int boxHeight, EButtonPlace place)
{
    const int left = boxWidth - (place == EButtonPlace::Left ? LEFT_BUTTON_FROM_RIGHT : RIGHT_BUTTON_FROM_RIGHT);
    const int top = boxHeight - BUTTON_TOP_FROM_BOTTOM;
    return CRect(left, top, left + BUTTON_WIDTH, top + BUTTON_HEIGHT);
}

CRect CMessageBoxLayout::PlaceBox(CWnd& box, int& width, int& height, CSize minimum)
{
    CRect client;
    const std::optional<CPoint> place = markup::PlaceMessageBox(
        CSize(width, height), minimum, CSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)),
        GetSystemMetrics(SM_CYCAPTION));
    if (!place) {
        box.GetClientRect(&client);
        width = client.Width();
        height = client.Height();
        return client;
    }
    box.MoveWindow(place->x, place->y, width, height, TRUE);
    box.GetClientRect(&client);
    return client;
}

bool CMessageBoxLayout::InCaptionStrip(CWnd& box, LPARAM lParam, int boxWidth)
{
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    box.ScreenToClient(&point);
    return CRect(0, 0, boxWidth, CAPTION_STRIP_HEIGHT).PtInRect(point);
}
