#pragma once

#include "framework/com/ComObject.h"
#include "framework/com/ComPtr.h"
#include "slidewire/host/ICommandBars.h"
#include "slidewire/scripted/ScriptedCommandBarControls.h"
#include "slidewire/scripted/ScriptedModel.h"

#include <memory>

// The scripted application's command bars: one bar, "Menu Bar" (the object
// answers both the collection and that bar). Member names
// "CommandBars.Item", "CommandBar.Controls".
class CScriptedCommandBars final : public CComObject<ICommandBars, ICommandBar>
{
public:
    static constexpr const char* MENU_BAR = "Menu Bar";

    explicit CScriptedCommandBars(std::shared_ptr<ScriptedModel> model);

    HRESULT get_Item(const std::string& name, ICommandBar** bar) override;
    HRESULT get_Controls(ICommandBarControls** controls) override;

    CScriptedCommandBarControls& MenuBar() { return *m_menuBar.Get(); }

protected:
    void* FindInterface(const IID& iid) override;

private:
    std::shared_ptr<ScriptedModel> m_model;
    CComPtr<CScriptedCommandBarControls> m_menuBar;
};
