#include "slidewire/TeacherMenu.h"

#include "framework/com/ReturnIfFailed.h"
#include "slidewire/Statement.h"

CComPtr<ICommandBarControls> CTeacherMenu::MenuBarControls(IApplication* application)
{
    CComPtr<ICommandBars> bars;
    CStatement::Run("Application.CommandBars",
                    [&] { return application ? application->get_CommandBars(bars.Receive()) : E_POINTER; });
    CComPtr<ICommandBar> menuBar;
    CStatement::Run("CommandBars.Item", [&] { return bars ? bars->get_Item(MENU_BAR, menuBar.Receive()) : E_POINTER; });
    CComPtr<ICommandBarControls> controls;
    CStatement::Run("CommandBar.Controls",
                    [&] { return menuBar ? menuBar->get_Controls(controls.Receive()) : E_POINTER; });
    return controls;
}

CComPtr<ICommandBarControl> CTeacherMenu::FindPopup(ICommandBarControls* controls)
{
    std::int32_t count = 0;
    CStatement::Read("CommandBarControls.Count", count,
                     [&](std::int32_t* value) { return controls ? controls->get_Count(value) : E_POINTER; });
    for (std::int32_t i = 1; i <= count; ++i) {
        CComPtr<ICommandBarControl> control;
        CStatement::Run("CommandBarControls.Item", [&] { return controls->get_Item(i, control.Receive()); });
        std::string caption;
        CStatement::Read("CommandBarControl.Caption", caption,
                         [&](std::string* value) { return control ? control->get_Caption(value) : E_POINTER; });
        if (caption == POPUP_CAPTION)
            return control;
    }
    return {};
}

void CTeacherMenu::Add(IApplication* application, std::function<void()> onAbout)
{
    CComPtr<ICommandBarControls> controls = MenuBarControls(application);
    if (FindPopup(controls.Get()))
        return;
    std::int32_t count = 0;
    CStatement::Read("CommandBarControls.Count", count,
                     [&](std::int32_t* value) { return controls ? controls->get_Count(value) : E_POINTER; });
    CComPtr<ICommandBarControl> popup;
    CStatement::Run("CommandBarControls.Add", [&] {
        return controls ? controls->Add(msoControlPopup, count + 1, VARIANT_FALSE, popup.Receive()) : E_POINTER;
    });
    CStatement::Run("CommandBarControl.Caption", [&] { return popup ? popup->put_Caption(POPUP_CAPTION) : E_POINTER; });
    AddButton(popup.Get(), std::move(onAbout));
}

void CTeacherMenu::AddButton(ICommandBarControl* popup, std::function<void()> onAbout)
{
    CComPtr<ICommandBarControls> popupControls;
    CStatement::Run("CommandBarPopup.Controls", [&] {
        CComPtr<ICommandBarPopup> asPopup = ComQuery<ICommandBarPopup>(popup, IID_ICommandBarPopup);
        return asPopup ? asPopup->get_Controls(popupControls.Receive()) : E_POINTER;
    });
    CComPtr<ICommandBarControl> control;
    CStatement::Run("CommandBarControls.Add", [&] {
        return popupControls ? popupControls->Add(msoControlButton, 0, VARIANT_FALSE, control.Receive()) : E_POINTER;
    });
    CComPtr<ICommandBarButton> button = ComQuery<ICommandBarButton>(control.Get(), IID_ICommandBarButton);
    if (!button)
        return;
    ReleaseButton();
    m_button = button;

    CComPtr<IConnectionPointContainer> container =
        ComQuery<IConnectionPointContainer>(button.Get(), IID_IConnectionPointContainer);
    CStatement::Run("CommandBarButton.Click (advise)", [&] {
        if (!container)
            return E_NOINTERFACE;
        RETURN_IF_FAILED(container->FindConnectionPoint(DIID_CommandBarButtonEvents, m_buttonEvents.Receive()));
        m_sink = CComPtr<CDispatchEventSink>::Adopt(new CDispatchEventSink(DIID_CommandBarButtonEvents));
        m_sink->On(DISPID_COMMANDBARBUTTON_CLICK, [onAbout](const std::vector<CVariant>&) { onAbout(); });
        const HRESULT hr = m_buttonEvents->Advise(m_sink->Identity(), &m_cookie);
        if (FAILED(hr)) {
            m_sink->Detach();
            m_sink.Reset();
            m_buttonEvents.Reset();
        }
        return hr;
    });

    CStatement::Run("CommandBarButton.BeginGroup", [&] { return m_button->put_BeginGroup(VARIANT_TRUE); });
    CStatement::Run("CommandBarButton.OnAction", [&] { return m_button->put_OnAction(BUTTON_ON_ACTION); });
    CStatement::Run("CommandBarButton.Caption", [&] { return m_button->put_Caption(BUTTON_CAPTION); });
    CStatement::Run("CommandBarButton.Tag", [&] { return m_button->put_Tag(BUTTON_TAG); });
    CStatement::Run("CommandBarButton.HelpContextId",
                    [&] { return m_button->put_HelpContextId(BUTTON_HELP_CONTEXT_ID); });
    CStatement::Run("CommandBarButton.HelpFile", [&] { return m_button->put_HelpFile(BUTTON_HELP_FILE); });
    CStatement::Run("CommandBarButton.TooltipText", [&] { return m_button->put_TooltipText(BUTTON_TOOLTIP); });
}

void CTeacherMenu::Remove(IApplication* application)
{
    CComPtr<ICommandBarControls> controls = MenuBarControls(application);
    CComPtr<ICommandBarControl> popup = FindPopup(controls.Get());
    if (!popup)
        return;
    CStatement::Run("CommandBarControl.Delete", [&] { return popup->Delete(); });
    ReleaseButton();
}

void CTeacherMenu::ReleaseButton()
{
    if (m_buttonEvents && m_cookie != 0)
        m_buttonEvents->Unadvise(m_cookie);
    if (m_sink)
        m_sink->Detach();
    m_cookie = 0;
    m_sink.Reset();
    m_buttonEvents.Reset();
    m_button.Reset();
}
