#pragma once

#include "framework/com/ComObject.h"
#include "slidewire/host/IPresentation.h"
#include "slidewire/host/ISlide.h"
#include "slidewire/scripted/ScriptedModel.h"

#include <memory>
#include <string>

// A colour of the scripted object model: the pen colour of the slide-show
// view (IColorFormat, member names "ColorFormat.*") or an entry of a slide's
// colour scheme (IRGBColor, "RGBColor.RGB"). It keeps the value it was made
// with.
class CScriptedColor final : public CComObject<IColorFormat, IRGBColor>
{
public:
    // kind names the interface the colour was made for, in member names.
    CScriptedColor(std::shared_ptr<ScriptedModel> model, std::string kind, const ScriptedPointer& value);

    HRESULT get_Type(MsoColorType* type) override;
    HRESULT get_RGB(std::int32_t* rgb) override;
    HRESULT get_SchemeColor(PpColorSchemeIndex* index) override;

protected:
    void* FindInterface(const IID& iid) override;

private:
    std::shared_ptr<ScriptedModel> m_model;
    std::string m_kind;
    ScriptedPointer m_value;
};
