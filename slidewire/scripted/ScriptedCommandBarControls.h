#pragma once

#include "framework/com/ComObject.h"
#include "framework/com/ComPtr.h"
#include "slidewire/host/ICommandBars.h"
#include "slidewire/scripted/ScriptedModel.h"

#include <memory>
#include <string>
#include <vector>

class CScriptedCommandBarControl;

// The controls of the scripted menu bar or of one of its popups, in order.
// Member names "CommandBarControls.*". Tests read it directly.
class CScriptedCommandBarControls final : public CComObject<ICommandBarControls>
{
public:
    explicit CScriptedCommandBarControls(std::shared_ptr<ScriptedModel> model);
    ~CScriptedCommandBarControls() override;

    HRESULT get_Count(std::int32_t* count) override;
    HRESULT get_Item(std::int32_t index, ICommandBarControl** control) override;
    HRESULT Add(MsoControlType type, std::int32_t before, VARIANT_BOOL temporary,
                ICommandBarControl** control) override;

    std::size_t Size() const { return m_controls.size(); }
    CScriptedCommandBarControl* At(std::size_t index) const { return m_controls[index].Get(); }
    // The controls with this caption.
    std::vector<CScriptedCommandBarControl*> WithCaption(const std::string& caption) const;

    // Takes control out of the list (Delete).
    void Remove(CScriptedCommandBarControl* control);

protected:
    void* FindInterface(const IID& iid) override;

private:
    std::shared_ptr<ScriptedModel> m_model;
    std::vector<CComPtr<CScriptedCommandBarControl>> m_controls;
};
