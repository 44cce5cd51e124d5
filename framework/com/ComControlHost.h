#pragma once

#include "framework/com/ComPtr.h"
#include "framework/com/IDispatch.h"
#include "framework/com/IOleObject.h"

#include "framework/window/WindowTypes.h"

#include <string>

class CWnd;

// Hosts one control in a window of the program: creates it (by ProgID or
// class identifier through the registry, or from an object the caller made),
// activates it in place at a rectangle of the parent's client area, shown or
// hidden, and closes it again. The control lives on the host's thread.
class CComControlHost
{
public:
    CComControlHost() = default;
    ~CComControlHost();
    CComControlHost(const CComControlHost&) = delete;
    CComControlHost& operator=(const CComControlHost&) = delete;

    HRESULT Create(const std::string& progIdOrClsid, CWnd& parent, const RECT& position, bool visible);
    HRESULT Attach(IUnknown* control, CWnd& parent, const RECT& position, bool visible);

    HRESULT Move(const RECT& position);
    HRESULT ShowProperties();
    // Closes the control and releases it.
    void Destroy();

    IDispatch* Dispatch() const { return m_dispatch.Get(); }
    // The control's window, or null.
    CWnd* Window() const;

private:
    CComPtr<IOleObject> m_object;
    CComPtr<IDispatch> m_dispatch;
    CWnd* m_parent = nullptr;
};
