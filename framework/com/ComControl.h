#pragma once

#include "framework/com/ComObject.h"
#include "framework/com/ConnectionPoint.h"
#include "framework/com/DispatchTable.h"
#include "framework/com/IOleObject.h"
#include "framework/com/IPropertyPage.h"

#include "framework/window/Wnd.h"

#include <memory>
#include <vector>

// The base of a control component: a dispatch interface written as a table,
// one event interface, a child window in the host's window that paints
// through OnDraw, and property pages. Worker threads reach the control only
// by posting messages to its window (PostToControl); they arrive on the
// control's thread in OnControlMessage, where events are fired.
class CComControl : public CComObject<IDispatch, IConnectionPointContainer, IOleObject, ISpecifyPropertyPages>
{
public:
    HRESULT GetIDsOfNames(const std::vector<std::string>& names, std::vector<DISPID>& ids) override;
    HRESULT Invoke(DISPID id, std::uint16_t flags, DISPPARAMS& params, CVariant* result, UINT* argError) override;
    HRESULT FindConnectionPoint(const IID& iid, IConnectionPoint** point) override;
    HRESULT DoVerb(std::int32_t verb, CWnd* parent, const RECT& position) override;
    HRESULT SetObjectRects(const RECT& position) override;
    HRESULT GetWindow(CWnd** window) override;
    HRESULT Close() override;
    HRESULT GetPages(std::vector<CLSID>& pages) override;

    // Thread-safe: queues a message for the control's window; false when the
    // control has no window (the message is then dropped). A message that
    // carries a payload (a heap record, a counted reference) names its
    // deleter, and the post takes the payload over in every case: when the
    // control has no window, or the window is destroyed before the message
    // arrives, the deleter frees it; a message that arrives hands it to
    // OnControlMessage, which frees it. The poster never touches it again.
    bool PostToControl(UINT message, WPARAM wParam, LPARAM lParam, PayloadDeleter deleter = nullptr);

protected:
    explicit CComControl(const IID& eventInterface);
    ~CComControl() override;

    void* FindInterface(const IID& iid) override;

    // Paints the control; the default fills it black.
    virtual void OnDraw(CDC& dc, const CRect& bounds);
    // Messages of WM_USER and above posted to the control's window; the
    // handler owns the payload of a message posted with a deleter.
    // NOTE: a host may release the control from inside an event fired here:
    // touch no member after firing.
    virtual LRESULT OnControlMessage(UINT message, WPARAM wParam, LPARAM lParam);
    virtual std::vector<CLSID> PropertyPages() const { return {}; }
    // The caption of the property frame.
    virtual std::string TypeName() const { return "Control"; }

    void FireEvent(DISPID id, const std::vector<CVariant>& args) { m_events.Fire(id, args); }
    void InvalidateControl();
    CWnd* ControlWindow() const;

    CDispatchTable m_dispatch;

private:
    class CControlWindow;

    // Whether the control has its window: activated, and the window not
    // destroyed with the host's window since.
    bool HasWindow() const;

    CConnectionPoint m_events;
    std::unique_ptr<CControlWindow> m_window;
    // The window handle for posts from other threads; guarded by m_windowLock.
    std::mutex m_windowLock;
    HWND m_postTarget = nullptr;
};
