#pragma once

#include "framework/window/Wnd.h"

#include <memory>
#include <vector>

class CMenu;
struct CMenuTracking;

// The window that shows one level of a tracked popup menu.
class CMenuWindow : public CWnd
{
public:
    CMenuWindow(CMenu& menu, int level, CMenuTracking& tracking) : m_menu(menu), m_level(level), m_tracking(tracking) {}
    ~CMenuWindow() override;

    BOOL Open(int x, int y, CWnd* owner);
    int ItemAt(int y) const;
    CRect ItemRect(int index) const;
    // Keyboard: move the highlight over selectable items, choose it.
    void MoveHot(int step);
    void ChooseHot() { Choose(m_hot); }
    // The items whose mnemonic is key (upper case): one is chosen; several
    // take the highlight in turn. False when no item has it.
    bool ChooseMnemonic(char key);
    int Hot() const { return m_hot; }
    // The menu this window shows.
    const CMenu& Menu() const { return m_menu; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Measure();
    void Paint();
    void SetHot(int index);
    void Choose(int index);

    CMenu& m_menu;
    int m_level;
    CMenuTracking& m_tracking;
    std::vector<int> m_heights;
    int m_width = 0;
    int m_hot = -1;
};

// The state of one TrackPopupMenu call.
struct CMenuTracking
{
    HWND owner = nullptr;
    UINT flags = 0;
    // The frame of every level: the colour of the menu being tracked.
    COLORREF frameColour = 0;
    UINT_PTR result = 0;
    bool ended = false;
    class QEventLoop* loop = nullptr;
    std::vector<std::unique_ptr<CMenuWindow>> levels;
    std::unique_ptr<class QObject> keyFilter;

    void End(UINT_PTR command);
    // Esc closes, Up/Down move, Enter chooses, Right opens and Left closes a
    // sub-menu; a letter or digit chooses the item it marks ("&x").
    bool HandleKey(int key);
    void OpenLevel(CMenu& menu, int level, int x, int y);
    void CloseFrom(int level);
};
