#include "slidewire/scripted/ScriptedCommandBarControl.h"

#include "framework/com/ReturnIfFailed.h"
#include "slidewire/scripted/ScriptedCommandBarControls.h"

CScriptedCommandBarControl::CScriptedCommandBarControl(std::shared_ptr<ScriptedModel> model, MsoControlType type,
                                                       bool temporary, CScriptedCommandBarControls* owner)
    : Type(type), Temporary(temporary), m_model(std::move(model)), m_owner(owner),
      m_clickEvents(*Identity(), DIID_CommandBarButtonEvents)
{
    if (type == msoControlPopup)
        m_children = CComPtr<CScriptedCommandBarControls>::Adopt(new CScriptedCommandBarControls(m_model));
}

HRESULT CScriptedCommandBarControl::Enter(const char* member) const
{
    RETURN_IF_FAILED(m_model->Faults.Enter(member));
    return m_owner != nullptr ? S_OK : E_FAIL;
}

HRESULT CScriptedCommandBarControl::get_Caption(std::string* caption)
{
    if (caption == nullptr)
        return E_POINTER;
    HRESULT hr = Enter("CommandBarControl.Caption");
    if (SUCCEEDED(hr))
        *caption = Caption;
    return hr;
}

HRESULT CScriptedCommandBarControl::put_Caption(const std::string& caption)
{
    HRESULT hr = Enter("CommandBarControl.Caption");
    if (SUCCEEDED(hr))
        Caption = caption;
    return hr;
}

HRESULT CScriptedCommandBarControl::Delete()
{
    RETURN_IF_FAILED(Enter("CommandBarControl.Delete"));
    m_owner->Remove(this);
    return S_OK;
}

HRESULT CScriptedCommandBarControl::get_Controls(ICommandBarControls** controls)
{
    if (controls == nullptr)
        return E_POINTER;
    *controls = nullptr;
    RETURN_IF_FAILED(Enter("CommandBarPopup.Controls"));
    return m_children->QueryInterface(IID_ICommandBarControls, reinterpret_cast<void**>(controls));
}

HRESULT CScriptedCommandBarControl::put_BeginGroup(VARIANT_BOOL beginGroup)
{
    HRESULT hr = Enter("CommandBarButton.BeginGroup");
    if (SUCCEEDED(hr))
        BeginGroup = beginGroup != VARIANT_FALSE;
    return hr;
}

HRESULT CScriptedCommandBarControl::put_OnAction(const std::string& onAction)
{
    HRESULT hr = Enter("CommandBarButton.OnAction");
    if (SUCCEEDED(hr))
        OnAction = onAction;
    return hr;
}

HRESULT CScriptedCommandBarControl::put_Tag(const std::string& tag)
{
    HRESULT hr = Enter("CommandBarButton.Tag");
    if (SUCCEEDED(hr))
        Tag = tag;
    return hr;
}

HRESULT CScriptedCommandBarControl::put_HelpContextId(std::int32_t helpContextId)
{
    HRESULT hr = Enter("CommandBarButton.HelpContextId");
    if (SUCCEEDED(hr))
        HelpContextId = helpContextId;
    return hr;
}

HRESULT CScriptedCommandBarControl::put_HelpFile(const std::string& helpFile)
{
    HRESULT hr = Enter("CommandBarButton.HelpFile");
    if (SUCCEEDED(hr))
        HelpFile = helpFile;
    return hr;
}

HRESULT CScriptedCommandBarControl::put_TooltipText(const std::string& tooltipText)
{
    HRESULT hr = Enter("CommandBarButton.TooltipText");
    if (SUCCEEDED(hr))
        TooltipText = tooltipText;
    return hr;
}

HRESULT CScriptedCommandBarControl::FindConnectionPoint(const IID& iid, IConnectionPoint** point)
{
    if (point == nullptr)
        return E_POINTER;
    *point = nullptr;
    if (Type != msoControlButton || iid != DIID_CommandBarButtonEvents)
        return CONNECT_E_NOCONNECTION;
    m_clickEvents.AddRef();
    *point = &m_clickEvents;
    return S_OK;
}

void CScriptedCommandBarControl::Click()
{
    if (Type != msoControlButton)
        return;
    // The button itself and the cancel-default flag, which stays false.
    m_clickEvents.Fire(DISPID_COMMANDBARBUTTON_CLICK,
                       {CVariant(static_cast<IUnknown*>(static_cast<ICommandBarButton*>(this))), CVariant(false)});
}

void* CScriptedCommandBarControl::FindInterface(const IID& iid)
{
    if (iid == IID_ICommandBarControl)
        return static_cast<ICommandBarControl*>(this);
    if (iid == IID_ICommandBarPopup && Type == msoControlPopup)
        return static_cast<ICommandBarPopup*>(this);
    if (iid == IID_ICommandBarButton && Type == msoControlButton)
        return static_cast<ICommandBarButton*>(this);
    if (iid == IID_IConnectionPointContainer && Type == msoControlButton)
        return static_cast<IConnectionPointContainer*>(this);
    return nullptr;
}
