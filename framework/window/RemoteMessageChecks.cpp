#include "framework/window/RemoteMessageChecks.h"

#include "framework/window/Wnd.h"

CWindowEndpoint::ParamCheck CRemoteMessageChecks::Command(const CWnd& window)
{
    const HWND self = window.m_hWnd;
    return [self](WPARAM, LPARAM lParam) {
        if (lParam == 0)
            return true;
        // Handles are looked up in the layer's table, never dereferenced.
        const CWnd* parent = CWnd::FromHandle(self);
        const CWnd* child = CWnd::FromHandle(reinterpret_cast<HWND>(lParam));
        return parent != nullptr && child != nullptr && parent->IsChild(child) != FALSE;
    };
}
