#include "slidewire/scripted/ScriptedCommandBars.h"

#include "framework/com/ReturnIfFailed.h"

CScriptedCommandBars::CScriptedCommandBars(std::shared_ptr<ScriptedModel> model)
    : m_model(std::move(model)),
      m_menuBar(CComPtr<CScriptedCommandBarControls>::Adopt(new CScriptedCommandBarControls(m_model)))
{
}

HRESULT CScriptedCommandBars::get_Item(const std::string& name, ICommandBar** bar)
{
    if (bar == nullptr)
        return E_POINTER;
    *bar = nullptr;
    RETURN_IF_FAILED(m_model->Faults.Enter("CommandBars.Item"));
    if (name != MENU_BAR)
        return E_INVALIDARG;
    return QueryInterface(IID_ICommandBar, reinterpret_cast<void**>(bar));
}

HRESULT CScriptedCommandBars::get_Controls(ICommandBarControls** controls)
{
    if (controls == nullptr)
        return E_POINTER;
    *controls = nullptr;
    RETURN_IF_FAILED(m_model->Faults.Enter("CommandBar.Controls"));
    return m_menuBar->QueryInterface(IID_ICommandBarControls, reinterpret_cast<void**>(controls));
}

void* CScriptedCommandBars::FindInterface(const IID& iid)
{
    if (iid == IID_ICommandBars)
        return static_cast<ICommandBars*>(this);
    if (iid == IID_ICommandBar)
        return static_cast<ICommandBar*>(this);
    return nullptr;
}
