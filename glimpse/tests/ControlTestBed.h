#pragma once

#include "glimpse/GlimpseCtrl.h"
#include "glimpse/NodeFactory.h"
#include "glimpse/tests/FakeNodes.h"

#include "framework/com/ComControlHost.h"
#include "framework/com/ComObject.h"
#include "framework/window/tests/GuiTestSupport.h"
#include "framework/window/tests/ProbeWnd.h"

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

// Records the events a control fires and the thread they arrive on.
class CEventSink final : public CComObject<IDispatch>
{
public:
    struct Event
    {
        DISPID id = 0;
        std::vector<CVariant> args; // in declaration order
        std::thread::id thread;
    };

    HRESULT GetIDsOfNames(const std::vector<std::string>&, std::vector<DISPID>&) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID id, std::uint16_t flags, DISPPARAMS& params, CVariant* result, UINT* argError) override;

    std::vector<Event> Events;

protected:
    void* FindInterface(const IID& iid) override;
};

// The control in a host window of its own on the offscreen platform, built
// from a factory with the real filters and event handle and fake sources and
// renders. The fixture fails a test that leaves a window, a record holder, a
// record or a component object alive.
class ControlTestBed : public CGuiTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The factory the control gets: the built-in nodes, and fakes for every
    // source, the UDP render (whose Init fails for port 0), the file writer,
    // the displayer and the DirectPlay render. The fakes made last are kept
    // in the fields below.
    CNodeFactory TestFactory();

    // Creates a control from factory and, unless told otherwise, activates it
    // in place at (0, 0, 40, 30) of the host window, hidden or shown.
    enum class EActivation
    {
        Hidden,
        Shown,
        Never,
    };
    void MakeControl(EActivation activation = EActivation::Hidden, CNodeFactory factory = {}, bool useFactory = false);
    void DestroyControl();

    // Calls a member by name as a host does; S_OK is expected unless given.
    CVariant Call(const std::string& name, std::vector<CVariant> args = {}, HRESULT expected = S_OK);
    std::int32_t CallI4(const std::string& name, std::vector<CVariant> args = {});
    CVariant Get(const std::string& name);
    HRESULT Put(const std::string& name, const CVariant& value);
    HRESULT Invoke(DISPID id, std::uint16_t flags, std::vector<CVariant> args, CVariant* result);
    std::string LastError() { return Call("GetLastError").Text(); }
    // Connects a recording sink to the control's events.
    CEventSink& Advise();

    CProbeWnd m_host;
    CComControlHost m_site;
    CGlimpseCtrl* m_control = nullptr; // owned through m_object
    CComPtr<IDispatch> m_object;

    FakeSourceScript m_sourceScript;
    FakeSource* m_source = nullptr;
    FakeRender* m_render = nullptr;
    FakeDisplayer* m_displayer = nullptr;
    CRender* m_filter = nullptr; // the last band limiter or thread buffer made
    BandLimiterArgs m_bandLimiterArgs;
    DisplayerArgs m_displayerArgs;
    CComPtr<CEventSink> m_sink;
    long m_objectsBefore = 0;
};

// The twelve arguments of AddCaptureSource for a 640 x 480 capture.
std::vector<CVariant> CaptureSourceArgs12();
