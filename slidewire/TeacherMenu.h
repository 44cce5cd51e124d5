#pragma once

#include "framework/com/ComPtr.h"
#include "framework/com/IConnectionPoint.h"
#include "slidewire/DispatchEventSink.h"
#include "slidewire/host/IApplication.h"
#include "slidewire/host/ICommandBars.h"

#include <functional>

// The popup "岚桥教师端运行中..." in the host's "Menu Bar" while the teacher
// client runs, with one button that opens the About form. The controls are
// added as lasting (not temporary) controls and found again by the popup's
// caption, so a popup left behind by an abnormal end is reused or removed.
// Every command-bar call is one statement whose failure is logged and
// passed over: a host without a "Menu Bar" leaves the menu as far as it got.
class CTeacherMenu
{
public:
    static constexpr const char* MENU_BAR = "Menu Bar";
    static constexpr const char* POPUP_CAPTION = "岚桥教师端运行中...";
    static constexpr const char* BUTTON_CAPTION = "关于(&A)";
    static constexpr const char* BUTTON_TAG = "mnuTavroAbout";
    static constexpr const char* BUTTON_ON_ACTION = "!<Slidewire.Addin>";
    static constexpr const char* BUTTON_TOOLTIP = "关于";
    static constexpr std::int32_t BUTTON_HELP_CONTEXT_ID = 2003;
    // The add-in has no help file.
    static constexpr const char* BUTTON_HELP_FILE = "";

    CTeacherMenu() = default;
    ~CTeacherMenu() { ReleaseButton(); }
    CTeacherMenu(const CTeacherMenu&) = delete;
    CTeacherMenu& operator=(const CTeacherMenu&) = delete;

    // Adds the popup and its button at the end of the menu bar, unless a
    // popup with the caption is there already. onAbout runs when the button
    // is clicked.
    void Add(IApplication* application, std::function<void()> onAbout);
    // Deletes the popup (with its button) when the menu bar holds one.
    void Remove(IApplication* application);
    // Stops listening to the button's clicks and lets it go.
    void ReleaseButton();

private:
    static CComPtr<ICommandBarControls> MenuBarControls(IApplication* application);
    static CComPtr<ICommandBarControl> FindPopup(ICommandBarControls* controls);
    void AddButton(ICommandBarControl* popup, std::function<void()> onAbout);

    CComPtr<ICommandBarButton> m_button;
    CComPtr<IConnectionPoint> m_buttonEvents;
    CComPtr<CDispatchEventSink> m_sink;
    DWORD m_cookie = 0;
};
