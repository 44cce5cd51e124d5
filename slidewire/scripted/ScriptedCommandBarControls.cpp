#include "slidewire/scripted/ScriptedCommandBarControls.h"

#include "framework/com/ReturnIfFailed.h"
#include "slidewire/scripted/ScriptedCommandBarControl.h"

#include <algorithm>

CScriptedCommandBarControls::CScriptedCommandBarControls(std::shared_ptr<ScriptedModel> model)
    : m_model(std::move(model))
{
}

CScriptedCommandBarControls::~CScriptedCommandBarControls()
{
    for (auto& control : m_controls)
        control->Detach();
}

HRESULT CScriptedCommandBarControls::get_Count(std::int32_t* count)
{
    if (count == nullptr)
        return E_POINTER;
    HRESULT hr = m_model->Faults.Enter("CommandBarControls.Count");
    if (SUCCEEDED(hr))
        *count = static_cast<std::int32_t>(m_controls.size());
    return hr;
}

HRESULT CScriptedCommandBarControls::get_Item(std::int32_t index, ICommandBarControl** control)
{
    if (control == nullptr)
        return E_POINTER;
    *control = nullptr;
    RETURN_IF_FAILED(m_model->Faults.Enter("CommandBarControls.Item"));
    if (index < 1 || static_cast<std::size_t>(index) > m_controls.size())
        return E_INVALIDARG;
    return m_controls[static_cast<std::size_t>(index) - 1]->QueryInterface(IID_ICommandBarControl,
                                                                           reinterpret_cast<void**>(control));
}

HRESULT CScriptedCommandBarControls::Add(MsoControlType type, std::int32_t before, VARIANT_BOOL temporary,
                                         ICommandBarControl** control)
{
    if (control == nullptr)
        return E_POINTER;
    *control = nullptr;
    RETURN_IF_FAILED(m_model->Faults.Enter("CommandBarControls.Add"));
    if (type != msoControlButton && type != msoControlPopup)
        return E_INVALIDARG;
    if (before < 0 || static_cast<std::size_t>(before) > m_controls.size() + 1)
        return E_INVALIDARG;
    const std::size_t at = before == 0 ? m_controls.size() : static_cast<std::size_t>(before) - 1;
    auto added = CComPtr<CScriptedCommandBarControl>::Adopt(
        new CScriptedCommandBarControl(m_model, type, temporary != VARIANT_FALSE, this));
    m_controls.insert(m_controls.begin() + static_cast<std::ptrdiff_t>(at), added);
    return added->QueryInterface(IID_ICommandBarControl, reinterpret_cast<void**>(control));
}

std::vector<CScriptedCommandBarControl*> CScriptedCommandBarControls::WithCaption(const std::string& caption) const
{
    std::vector<CScriptedCommandBarControl*> found;
    for (const auto& control : m_controls) {
        if (control->Caption == caption)
            found.push_back(control.Get());
    }
    return found;
}

void CScriptedCommandBarControls::Remove(CScriptedCommandBarControl* control)
{
    auto found = std::find_if(m_controls.begin(), m_controls.end(),
                              [control](const auto& held) { return held.Get() == control; });
    if (found == m_controls.end())
        return;
    // Keep the control alive until it has been taken out of the list.
    CComPtr<CScriptedCommandBarControl> removed = *found;
    m_controls.erase(found);
    removed->Detach();
}

void* CScriptedCommandBarControls::FindInterface(const IID& iid)
{
    return iid == IID_ICommandBarControls ? static_cast<ICommandBarControls*>(this) : nullptr;
}
