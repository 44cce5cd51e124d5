#include "slidewire/scripted/ScriptedColor.h"

CScriptedColor::CScriptedColor(std::shared_ptr<ScriptedModel> model, std::string kind, const ScriptedPointer& value)
    : m_model(std::move(model)), m_kind(std::move(kind)), m_value(value)
{
}

HRESULT CScriptedColor::get_Type(MsoColorType* type)
{
    if (type == nullptr)
        return E_POINTER;
    HRESULT hr = m_model->Faults.Enter(m_kind + ".Type");
    if (SUCCEEDED(hr))
        *type = m_value.ColorType;
    return hr;
}

HRESULT CScriptedColor::get_RGB(std::int32_t* rgb)
{
    if (rgb == nullptr)
        return E_POINTER;
    HRESULT hr = m_model->Faults.Enter(m_kind + ".RGB");
    if (SUCCEEDED(hr))
        *rgb = m_value.Rgb;
    return hr;
}

HRESULT CScriptedColor::get_SchemeColor(PpColorSchemeIndex* index)
{
    if (index == nullptr)
        return E_POINTER;
    HRESULT hr = m_model->Faults.Enter(m_kind + ".SchemeColor");
    if (SUCCEEDED(hr))
        *index = m_value.SchemeColor;
    return hr;
}

void* CScriptedColor::FindInterface(const IID& iid)
{
    if (iid == IID_IColorFormat)
        return static_cast<IColorFormat*>(this);
    if (iid == IID_IRGBColor)
        return static_cast<IRGBColor*>(this);
    return nullptr;
}
