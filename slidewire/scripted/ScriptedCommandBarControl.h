#pragma once

#include "framework/com/ComObject.h"
#include "framework/com/ComPtr.h"
#include "framework/com/ConnectionPoint.h"
#include "slidewire/host/ICommandBars.h"
#include "slidewire/scripted/ScriptedModel.h"

#include <memory>
#include <string>

class CScriptedCommandBarControls;

// A control of the scripted command bars: a popup with its own controls or
// a button with a Click event. Member names "CommandBarControl.*",
// "CommandBarPopup.Controls", "CommandBarButton.*". Its properties are
// public for tests to read.
class CScriptedCommandBarControl final
    : public CComObject<ICommandBarControl, ICommandBarPopup, ICommandBarButton, IConnectionPointContainer>
{
public:
    CScriptedCommandBarControl(std::shared_ptr<ScriptedModel> model, MsoControlType type, bool temporary,
                               CScriptedCommandBarControls* owner);

    HRESULT get_Caption(std::string* caption) override;
    HRESULT put_Caption(const std::string& caption) override;
    HRESULT Delete() override;
    HRESULT get_Controls(ICommandBarControls** controls) override;
    HRESULT put_BeginGroup(VARIANT_BOOL beginGroup) override;
    HRESULT put_OnAction(const std::string& onAction) override;
    HRESULT put_Tag(const std::string& tag) override;
    HRESULT put_HelpContextId(std::int32_t helpContextId) override;
    HRESULT put_HelpFile(const std::string& helpFile) override;
    HRESULT put_TooltipText(const std::string& tooltipText) override;
    HRESULT FindConnectionPoint(const IID& iid, IConnectionPoint** point) override;

    // The user clicks the button: fires Click to every advised sink.
    void Click();
    std::size_t ClickSinkCount() const { return m_clickEvents.SinkCount(); }
    // The popup's own controls (null for a button).
    CScriptedCommandBarControls* Children() const { return m_children.Get(); }
    // The list the control is in; null once deleted.
    void Detach() { m_owner = nullptr; }
    bool IsDeleted() const { return m_owner == nullptr; }

    const MsoControlType Type;
    const bool Temporary;
    std::string Caption;
    bool BeginGroup = false;
    std::string OnAction;
    std::string Tag;
    std::int32_t HelpContextId = 0;
    std::string HelpFile;
    std::string TooltipText;

protected:
    void* FindInterface(const IID& iid) override;

private:
    HRESULT Enter(const char* member) const;

    std::shared_ptr<ScriptedModel> m_model;
    CScriptedCommandBarControls* m_owner;
    CComPtr<CScriptedCommandBarControls> m_children;
    CConnectionPoint m_clickEvents;
};
