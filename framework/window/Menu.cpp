#include "framework/window/Menu.h"

#include "framework/window/MenuWindow.h"
#include "framework/window/ProgramEnd.h"
#include "framework/window/WindowManager.h"
#include "framework/window/Wnd.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>

#include <map>

namespace {

// Menus by handle, and the one running TrackPopupMenu. GUI thread only.
std::map<HMENU, CMenu*> g_menus;
std::uintptr_t g_nextMenu = 0x100;
CMenuTracking* g_tracking = nullptr;

// While a menu is open it has the keyboard.
class CMenuKeyFilter : public QObject
{
public:
    explicit CMenuKeyFilter(CMenuTracking& tracking) : m_tracking(tracking) {}

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyRelease) {
            return true;
        }
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        return m_tracking.HandleKey(static_cast<QKeyEvent*>(event)->key());
    }

private:
    CMenuTracking& m_tracking;
};

class CTrackingGuard
{
public:
    explicit CTrackingGuard(CMenuTracking& tracking)
    {
        g_tracking = &tracking;
        tracking.keyFilter = std::make_unique<CMenuKeyFilter>(tracking);
        QCoreApplication::instance()->installEventFilter(tracking.keyFilter.get());
    }
    ~CTrackingGuard()
    {
        QCoreApplication::instance()->removeEventFilter(g_tracking->keyFilter.get());
        g_tracking->keyFilter.reset();
        g_tracking->CloseFrom(0);
        g_tracking = nullptr;
    }
    CTrackingGuard(const CTrackingGuard&) = delete;
    CTrackingGuard& operator=(const CTrackingGuard&) = delete;
};

} // namespace

CMenu::~CMenu()
{
    DestroyMenu();
}

BOOL CMenu::CreatePopupMenu()
{
    if (m_hMenu != nullptr) {
        return FALSE;
    }
    // Owner-drawn menu items reach their menu object before the owner.
    [[maybe_unused]] static const bool reflecting =
        (CWindowManager::SetOwnerDrawReflector(ODT_MENU, &CMenu::ReflectOwnerDraw), true);
    m_hMenu = reinterpret_cast<HMENU>(g_nextMenu);
    g_nextMenu += 4;
    g_menus[m_hMenu] = this;
    return TRUE;
}

BOOL CMenu::DestroyMenu()
{
    if (m_hMenu == nullptr) {
        return FALSE;
    }
    g_menus.erase(m_hMenu);
    m_hMenu = nullptr;
    m_items.clear();
    return TRUE;
}

CMenu* CMenu::FromHandle(HMENU menu)
{
    const auto found = g_menus.find(menu);
    return found == g_menus.end() ? nullptr : found->second;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, const std::string& text)
{
    return InsertMenu(static_cast<UINT>(-1), flags | MF_BYPOSITION, id, text);
}

BOOL CMenu::AppendMenu(UINT flags, CMenu* popup, const std::string& text)
{
    if (popup == nullptr) {
        return FALSE;
    }
    Item item;
    item.flags = flags | MF_POPUP;
    item.popup = popup;
    item.text = text;
    m_items.push_back(item);
    return TRUE;
}

BOOL CMenu::AppendOwnerDrawItem(UINT flags, UINT_PTR idOrSubMenu, ULONG_PTR itemData)
{
    return InsertOwnerDrawItem(static_cast<UINT>(-1), flags | MF_BYPOSITION, idOrSubMenu, itemData);
}

BOOL CMenu::InsertOwnerDrawItem(UINT position, UINT flags, UINT_PTR idOrSubMenu, ULONG_PTR itemData)
{
    Item item;
    item.flags = (flags | MF_OWNERDRAW) & ~MF_BYPOSITION;
    item.id = idOrSubMenu;
    item.data = itemData;
    return InsertItem(position, flags, item);
}

BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR idOrSubMenu, const std::string& text)
{
    Item item;
    item.flags = flags & ~MF_BYPOSITION;
    item.id = idOrSubMenu;
    item.text = text;
    if (flags & MF_OWNERDRAW) {
        item.data = static_cast<ULONG_PTR>(idOrSubMenu);
    }
    return InsertItem(position, flags, item);
}

BOOL CMenu::InsertItem(UINT position, UINT flags, Item item)
{
    if (item.flags & MF_POPUP) {
        item.popup = FromHandle(reinterpret_cast<HMENU>(item.id));
        if (item.popup == nullptr || item.popup == this) {
            return FALSE;
        }
    }
    int index = static_cast<int>(m_items.size());
    if (flags & MF_BYPOSITION) {
        index = position > m_items.size() ? index : static_cast<int>(position);
    } else {
        const int found = Find(position, MF_BYCOMMAND);
        index = found < 0 ? index : found;
    }
    m_items.insert(m_items.begin() + index, item);
    return TRUE;
}

BOOL CMenu::RemoveMenu(UINT position, UINT flags)
{
    const int index = Find(position, flags);
    if (index < 0) {
        return FALSE;
    }
    m_items.erase(m_items.begin() + index);
    return TRUE;
}

int CMenu::Find(UINT item, UINT flags) const
{
    if (flags & MF_BYPOSITION) {
        return item < m_items.size() ? static_cast<int>(item) : -1;
    }
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].popup == nullptr && m_items[i].id == item) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

UINT CMenu::GetMenuItemID(int position) const
{
    if (position < 0 || position >= GetMenuItemCount()) {
        return 0;
    }
    const Item& item = m_items[static_cast<std::size_t>(position)];
    return item.popup != nullptr ? static_cast<UINT>(-1) : static_cast<UINT>(item.id);
}

CMenu* CMenu::GetSubMenu(int position) const
{
    if (position < 0 || position >= GetMenuItemCount()) {
        return nullptr;
    }
    return m_items[static_cast<std::size_t>(position)].popup;
}

UINT CMenu::CheckMenuItem(UINT item, UINT flags)
{
    const int index = Find(item, flags);
    if (index < 0) {
        return static_cast<UINT>(-1);
    }
    UINT& state = m_items[static_cast<std::size_t>(index)].flags;
    const UINT previous = state & MF_CHECKED;
    state = (flags & MF_CHECKED) ? (state | MF_CHECKED) : (state & ~MF_CHECKED);
    return previous;
}

UINT CMenu::EnableMenuItem(UINT item, UINT flags)
{
    const int index = Find(item, flags);
    if (index < 0) {
        return static_cast<UINT>(-1);
    }
    UINT& state = m_items[static_cast<std::size_t>(index)].flags;
    const UINT previous = state & (MF_GRAYED | MF_DISABLED);
    state = (state & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return previous;
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const
{
    const int index = Find(item, flags);
    return index < 0 ? static_cast<UINT>(-1) : m_items[static_cast<std::size_t>(index)].flags;
}

BOOL CMenu::SetDefaultItem(UINT item, BOOL byPosition)
{
    if (item == static_cast<UINT>(-1)) {
        for (Item& each : m_items) {
            each.flags &= ~MF_DEFAULT;
        }
        return TRUE;
    }
    const int index = Find(item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (index < 0) {
        return FALSE;
    }
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        m_items[i].flags =
            static_cast<int>(i) == index ? (m_items[i].flags | MF_DEFAULT) : (m_items[i].flags & ~MF_DEFAULT);
    }
    return TRUE;
}

UINT CMenu::GetDefaultItem(BOOL byPosition) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].flags & MF_DEFAULT) {
            return byPosition ? static_cast<UINT>(i) : GetMenuItemID(static_cast<int>(i));
        }
    }
    return static_cast<UINT>(-1);
}

void CMenu::DrawItem(DRAWITEMSTRUCT* /*item*/)
{
    CWindowManager::SetReflectHandled(false);
}

void CMenu::MeasureItem(MEASUREITEMSTRUCT* /*item*/)
{
    CWindowManager::SetReflectHandled(false);
}

bool CMenu::ReflectOwnerDraw(UINT message, LPARAM lParam, LRESULT* result)
{
    HMENU handle = nullptr;
    if (message == WM_DRAWITEM) {
        handle = reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->hMenu;
    } else if (message == WM_MEASUREITEM) {
        handle = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->hMenu;
    }
    CMenu* menu = FromHandle(handle);
    if (menu == nullptr) {
        return false;
    }
    CWindowManager::SetReflectHandled(true);
    if (message == WM_DRAWITEM) {
        menu->DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    } else {
        menu->MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
    }
    // The default handlers clear the flag: the owner then handles the message itself.
    *result = TRUE;
    return CWindowManager::ReflectHandled();
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* /*ignored*/)
{
    if (g_tracking != nullptr || owner == nullptr || owner->m_hWnd == nullptr || m_items.empty() ||
        CProgramEnd::IsEnding()) {
        return FALSE;
    }
    const CProgramEnd::CNestedLoop nested;
    CMenuTracking tracking;
    tracking.owner = owner->m_hWnd;
    tracking.flags = flags;
    tracking.frameColour = m_frameColour;
    UINT_PTR command = 0;
    {
        CTrackingGuard guard(tracking);
        tracking.OpenLevel(*this, 0, x, y);
        if (tracking.levels.empty()) {
            return FALSE;
        }
        QEventLoop loop;
        tracking.loop = &loop;
        if (!tracking.ended) {
            loop.exec();
        }
        tracking.loop = nullptr;
        command = tracking.result;
    }
    if (flags & TPM_RETURNCMD) {
        return static_cast<BOOL>(command);
    }
    if (command != 0) {
        ::PostMessage(tracking.owner, WM_COMMAND, MAKEWPARAM(static_cast<int>(command), 0), 0);
    }
    return TRUE;
}

HWND CMenu::TrackingWindow(int level)
{
    if (g_tracking == nullptr || level < 0 || level >= static_cast<int>(g_tracking->levels.size())) {
        return nullptr;
    }
    return g_tracking->levels[static_cast<std::size_t>(level)]->m_hWnd;
}

void CMenu::EndTracking()
{
    if (g_tracking != nullptr) {
        g_tracking->End(0);
    }
}
