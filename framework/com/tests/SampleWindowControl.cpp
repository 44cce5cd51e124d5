// A control with a window: paints itself red, or its picture stretched over
// it, turns a worker thread's post into an event on its own thread, and has
// one property page.
#include "framework/com/tests/SampleWindowControl.h"

#include "framework/com/ComControl.h"
#include "framework/com/ComExports.h"
#include "framework/com/ComModule.h"
#include "framework/com/ComPropertyPage.h"
#include "framework/com/ComPtr.h"
#include "framework/com/IPicture.h"

#include "framework/window/Messages.h"

#include <thread>

namespace {

const UINT WM_SAMPLE_TICK = WM_USER + 200;

class CSampleWindowControl final : public CComControl
{
public:
    CSampleWindowControl() : CComControl(DIID_SampleWindowEvents)
    {
        m_dispatch.AddMethod(
            DISPID_SAMPLE_POSTTICK, "PostTick", VT_I4, {VT_I4}, [this](std::vector<CVariant>& args, CVariant& result) {
                std::int32_t value = args[0].I4();
                bool posted = false;
                std::thread worker([&] { posted = PostToControl(WM_SAMPLE_TICK, static_cast<WPARAM>(value), 0); });
                worker.join();
                result = CVariant(static_cast<std::int32_t>(posted ? 0 : -1));
                return S_OK;
            });
        m_dispatch.AddProperty(
            DISPID_SAMPLE_PICTURE, "Picture", VT_DISPATCH,
            [this] { return CVariant(static_cast<IDispatch*>(m_picture.Get())); },
            [this](const CVariant& value) {
                CComPtr<IPicture> picture = ComQuery<IPicture>(value.Dispatch(), IID_IPicture);
                if (value.Dispatch() != nullptr && !picture)
                    return DISP_E_TYPEMISMATCH;
                m_picture = picture;
                InvalidateControl();
                return S_OK;
            });
    }

protected:
    void OnDraw(CDC& dc, const CRect& bounds) override
    {
        if (m_picture)
            m_picture->Render(dc, bounds);
        else
            dc.FillSolidRect(bounds, RGB(255, 0, 0));
    }

    LRESULT OnControlMessage(UINT message, WPARAM wParam, LPARAM) override
    {
        if (message == WM_SAMPLE_TICK)
            FireEvent(DISPID_SAMPLE_ONTICK, {CVariant(static_cast<std::int32_t>(wParam))});
        return 0;
    }

    std::vector<CLSID> PropertyPages() const override { return {CLSID_SampleWindowPage}; }
    std::string TypeName() const override { return "Sample Control"; }

private:
    CComPtr<IPicture> m_picture;
};

class CSamplePage final : public CComPropertyPage
{
public:
    CSamplePage() : CComPropertyPage("General", SIZE{300, 80}, SAMPLE_PAGE_TEXT) {}
};

template <typename T>
HRESULT CreateObject(const IID& iid, void** object)
{
    auto* created = new T();
    HRESULT hr = created->QueryInterface(iid, object);
    created->Release();
    return hr;
}

const bool g_classesAdded = [] {
    CComModule::Instance().AddClass(CLSID_SampleWindowControl, CreateObject<CSampleWindowControl>);
    CComModule::Instance().AddClass(CLSID_SampleWindowPage, CreateObject<CSamplePage>);
    return true;
}();

} // namespace

COM_EXPORT HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object)
{
    return CComModule::Instance().GetClassObject(clsid, iid, object);
}

COM_EXPORT HRESULT DllCanUnloadNow()
{
    return CComModule::Instance().CanUnloadNow();
}
