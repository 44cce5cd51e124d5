#include "framework/window/MenuWindow.h"

#include "framework/window/InputRouter.h"
#include "framework/window/Menu.h"
#include "framework/window/WindowWidget.h"

#include "framework/gfx/MnemonicText.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {

constexpr int FRAME_PX = 2;
constexpr int SEPARATOR_HEIGHT_PX = 8;
constexpr int TEXT_PADDING_PX = 8;

// The font of a default item: the menu font in bold.
const CFont& DefaultItemFont()
{
    static const CFont bold = [] {
        CFont font;
        LOGFONT logFont = CFont::DefaultGuiFont().GetLogFont();
        logFont.lfWeight = FW_BOLD;
        font.CreateFontIndirect(logFont);
        return font;
    }();
    return bold;
}

} // namespace

void CMenuTracking::End(UINT_PTR command)
{
    if (ended) {
        return;
    }
    ended = true;
    result = command;
    if (loop != nullptr) {
        loop->exit();
    }
}

bool CMenuTracking::HandleKey(int key)
{
    if (levels.empty()) {
        return false;
    }
    CMenuWindow& deepest = *levels.back();
    switch (key) {
    case Qt::Key_Escape:
        if (levels.size() > 1) {
            CloseFrom(static_cast<int>(levels.size()) - 1);
        } else {
            End(0);
        }
        return true;
    case Qt::Key_Up:
        deepest.MoveHot(-1);
        return true;
    case Qt::Key_Down:
        deepest.MoveHot(1);
        return true;
    case Qt::Key_Left:
        if (levels.size() > 1) {
            CloseFrom(static_cast<int>(levels.size()) - 1);
        }
        return true;
    case Qt::Key_Right:
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const int before = static_cast<int>(levels.size());
        deepest.ChooseHot();
        // A sub-menu item opens its menu with the first item highlighted.
        if (!ended && static_cast<int>(levels.size()) > before) {
            levels.back()->MoveHot(1);
        }
        return true;
    }
    default:
        if (key >= Qt::Key_0 && key <= Qt::Key_9) {
            deepest.ChooseMnemonic(static_cast<char>('0' + (key - Qt::Key_0)));
        } else if (key >= Qt::Key_A && key <= Qt::Key_Z) {
            deepest.ChooseMnemonic(static_cast<char>('A' + (key - Qt::Key_A)));
        }
        return true; // the menu has the keyboard while it is open
    }
}

void CMenuTracking::CloseFrom(int level)
{
    while (static_cast<int>(levels.size()) > level) {
        std::unique_ptr<CMenuWindow> window = std::move(levels.back());
        levels.pop_back();
        if (window->m_hWnd != nullptr) {
            CInputRouter::Instance().UnregisterPopup(window->m_hWnd);
        }
    }
}

void CMenuTracking::OpenLevel(CMenu& menu, int level, int x, int y)
{
    CloseFrom(level);
    auto window = std::make_unique<CMenuWindow>(menu, level, *this);
    if (!window->Open(x, y, CWnd::FromHandle(owner))) {
        return;
    }
    CMenuTracking* self = this;
    CInputRouter::Instance().RegisterPopup(window->m_hWnd, nullptr, [self] { self->End(0); });
    levels.push_back(std::move(window));
}

CMenuWindow::~CMenuWindow()
{
    // A subclassing object leaves the window to its creator (the base destructor unsubclasses).
    if (OwnsWindow()) {
        DestroyWindow();
    }
}

BOOL CMenuWindow::Open(int x, int y, CWnd* owner)
{
    Measure();
    int height = 2 * FRAME_PX;
    for (int h : m_heights) {
        height += h;
    }
    const int width = m_width + 2 * FRAME_PX;
    // Keep the menu on the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        x = std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - width));
        y = std::clamp(y, area.top(), std::max(area.top(), area.bottom() + 1 - height));
    }
    if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, "", WS_POPUP, CRect(x, y, x + width, y + height),
                  owner, 0)) {
        return FALSE;
    }
    ShowWindow(SW_SHOWNA);
    return TRUE;
}

void CMenuWindow::Measure()
{
    const auto& items = m_menu.Items();
    m_heights.assign(items.size(), 0);
    m_width = 80;
    CDC measuring;
    CDC measuringDefault;
    measuringDefault.SelectObject(&DefaultItemFont());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const CMenu::Item& item = items[i];
        int itemWidth = 0;
        int itemHeight = 0;
        if (item.flags & MF_OWNERDRAW) {
            MEASUREITEMSTRUCT measure;
            measure.CtlType = ODT_MENU;
            measure.itemID = static_cast<UINT>(item.id);
            measure.itemData = item.data;
            measure.itemHeight = 20;
            measure.hMenu = m_menu.m_hMenu;
            ::SendMessage(m_tracking.owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
            itemWidth = static_cast<int>(measure.itemWidth);
            itemHeight = static_cast<int>(measure.itemHeight);
        } else if (item.flags & MF_SEPARATOR) {
            itemHeight = SEPARATOR_HEIGHT_PX;
        } else {
            const CSize extent =
                CMnemonicText(item.text).Extent((item.flags & MF_DEFAULT) ? measuringDefault : measuring);
            itemWidth = extent.cx + 4 * TEXT_PADDING_PX;
            itemHeight = extent.cy + TEXT_PADDING_PX;
        }
        m_heights[i] = std::clamp(itemHeight, 1, 1000);
        m_width = std::max(m_width, std::clamp(itemWidth, 0, 2000));
    }
}

CRect CMenuWindow::ItemRect(int index) const
{
    int y = FRAME_PX;
    for (int i = 0; i < index && i < static_cast<int>(m_heights.size()); ++i) {
        y += m_heights[static_cast<std::size_t>(i)];
    }
    const int height =
        index >= 0 && index < static_cast<int>(m_heights.size()) ? m_heights[static_cast<std::size_t>(index)] : 0;
    return CRect(FRAME_PX, y, FRAME_PX + m_width, y + height);
}

int CMenuWindow::ItemAt(int y) const
{
    int top = FRAME_PX;
    for (std::size_t i = 0; i < m_heights.size(); ++i) {
        if (y >= top && y < top + m_heights[i]) {
            return static_cast<int>(i);
        }
        top += m_heights[i];
    }
    return -1;
}

void CMenuWindow::Paint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(client, RGB(255, 255, 255));
    CBrush frame(m_tracking.frameColour);
    for (int ring = 0; ring < FRAME_PX; ++ring) {
        CRect edge = client;
        edge.DeflateRect(ring, ring);
        dc.FrameRect(edge, &frame);
    }
    const auto& items = m_menu.Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const CMenu::Item& item = items[i];
        const CRect rect = ItemRect(static_cast<int>(i));
        const bool hot = static_cast<int>(i) == m_hot;
        const bool grayed = item.flags & (MF_GRAYED | MF_DISABLED);
        CDCStateGuard guard(dc);
        dc.IntersectClipRect(rect);
        if (item.flags & MF_OWNERDRAW) {
            DRAWITEMSTRUCT draw;
            draw.CtlType = ODT_MENU;
            draw.itemID = static_cast<UINT>(item.id);
            draw.itemAction = ODA_DRAWENTIRE;
            draw.itemState = (hot ? ODS_SELECTED : 0) | (grayed ? ODS_GRAYED : 0) |
                             ((item.flags & MF_CHECKED) ? ODS_CHECKED : 0) |
                             ((item.flags & MF_DEFAULT) ? ODS_DEFAULT : 0);
            draw.hMenu = m_menu.m_hMenu;
            draw.hDC = &dc;
            draw.rcItem = rect;
            draw.itemData = item.data;
            ::SendMessage(m_tracking.owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
            continue;
        }
        if (item.flags & MF_SEPARATOR) {
            dc.FillSolidRect(rect.left + 4, rect.top + rect.Height() / 2, rect.Width() - 8, 1, RGB(220, 220, 220));
            continue;
        }
        if (hot && !grayed) {
            dc.FillSolidRect(rect, RGB(204, 232, 255));
        }
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(grayed ? RGB(160, 160, 160) : RGB(0, 0, 0));
        if (item.flags & MF_DEFAULT) {
            dc.SelectObject(&DefaultItemFont());
        }
        CRect text = rect;
        text.left += 2 * TEXT_PADDING_PX;
        CMnemonicText(item.text).Draw(dc, text);
        if (item.popup != nullptr) {
            CRect arrow = rect;
            arrow.right -= TEXT_PADDING_PX;
            dc.DrawText(">", &arrow, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
        }
    }
}

void CMenuWindow::SetHot(int index)
{
    if (index == m_hot) {
        return;
    }
    m_hot = index;
    Invalidate(FALSE);
    const auto& items = m_menu.Items();
    if (index < 0 || index >= static_cast<int>(items.size())) {
        return;
    }
    const CMenu::Item& item = items[static_cast<std::size_t>(index)];
    if (item.popup != nullptr && !(item.flags & (MF_GRAYED | MF_DISABLED))) {
        CRect rect = ItemRect(index);
        ClientToScreen(&rect);
        CRect window;
        GetWindowRect(&window);
        m_tracking.OpenLevel(*item.popup, m_level + 1, window.right - 2, rect.top - FRAME_PX);
    } else {
        m_tracking.CloseFrom(m_level + 1);
    }
}

void CMenuWindow::MoveHot(int step)
{
    const auto& items = m_menu.Items();
    const int count = static_cast<int>(items.size());
    int index = m_hot;
    for (int tries = 0; tries < count; ++tries) {
        index = index < 0 ? (step > 0 ? 0 : count - 1) : (index + step + count) % count;
        const UINT flags = items[static_cast<std::size_t>(index)].flags;
        if (!(flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED))) {
            m_hot = index;
            m_tracking.CloseFrom(m_level + 1);
            Invalidate(FALSE);
            return;
        }
    }
}

void CMenuWindow::Choose(int index)
{
    const auto& items = m_menu.Items();
    if (index < 0 || index >= static_cast<int>(items.size())) {
        return;
    }
    const CMenu::Item& item = items[static_cast<std::size_t>(index)];
    if (item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)) {
        return;
    }
    if (item.popup != nullptr) {
        m_hot = -1;
        SetHot(index);
        return;
    }
    m_tracking.End(item.id);
}

bool CMenuWindow::ChooseMnemonic(char key)
{
    const auto& items = m_menu.Items();
    std::vector<int> matches;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const CMenu::Item& item = items[i];
        if (!(item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED | MF_OWNERDRAW)) &&
            CMnemonicText(item.text).Key() == key) {
            matches.push_back(static_cast<int>(i));
        }
    }
    if (matches.empty()) {
        return false;
    }
    if (matches.size() == 1) {
        m_hot = -1;
        Choose(matches.front());
        return true;
    }
    const auto next = std::upper_bound(matches.begin(), matches.end(), m_hot);
    m_hot = next == matches.end() ? matches.front() : *next;
    m_tracking.CloseFrom(m_level + 1);
    Invalidate(FALSE);
    return true;
}

LRESULT CMenuWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEMOVE:
        SetHot(ItemAt(GET_Y_LPARAM(lParam)));
        return 0;
    case WM_LBUTTONUP:
        Choose(ItemAt(GET_Y_LPARAM(lParam)));
        return 0;
    case WM_RBUTTONUP:
        if (m_tracking.flags & TPM_RIGHTBUTTON) {
            Choose(ItemAt(GET_Y_LPARAM(lParam)));
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        return 0;
    case WM_DESTROY:
        // Closing a level takes it out of the tracking first; a level
        // destroyed while still open went with its owner, and the menu ends.
        if (std::any_of(m_tracking.levels.begin(), m_tracking.levels.end(),
                        [this](const std::unique_ptr<CMenuWindow>& level) { return level.get() == this; })) {
            m_tracking.End(0);
        }
        return CWnd::WindowProc(message, wParam, lParam);
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}
