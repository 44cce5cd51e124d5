#pragma once

#include "framework/com/ComObject.h"
#include "slidewire/host/IPresentation.h"
#include "slidewire/scripted/ScriptedModel.h"

#include <memory>

// The scripted application's active presentation. Member names
// "Presentation.*".
class CScriptedPresentation final : public CComObject<IPresentation>
{
public:
    explicit CScriptedPresentation(std::shared_ptr<ScriptedModel> model);

    HRESULT get_FullName(std::string* fullName) override;
    HRESULT get_SlideShowWindow(ISlideShowWindow** window) override;

protected:
    void* FindInterface(const IID& iid) override;

private:
    std::shared_ptr<ScriptedModel> m_model;
};
