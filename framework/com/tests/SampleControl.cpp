// A small component exercising the component layer: a counter with a
// property, a read-only property, methods with coerced arguments and one
// event interface.
#include "framework/com/tests/SampleControl.h"

#include "framework/com/ComRegistration.h"
#include "framework/com/ComRuntime.h"

#include "framework/com/ComExports.h"
#include "framework/com/ComModule.h"
#include "framework/com/ComObject.h"
#include "framework/com/ConnectionPoint.h"
#include "framework/com/DispatchTable.h"

namespace {

class CSampleCounter final : public CComObject<IDispatch, IConnectionPointContainer>
{
public:
    CSampleCounter() : m_events(*Identity(), DIID_SampleCounterEvents) { BuildTable(); }

    HRESULT GetIDsOfNames(const std::vector<std::string>& names, std::vector<DISPID>& ids) override
    {
        return m_table.GetIDsOfNames(names, ids);
    }

    HRESULT Invoke(DISPID id, std::uint16_t flags, DISPPARAMS& params, CVariant* result, UINT* argError) override
    {
        return m_table.Invoke(id, flags, params, result, argError);
    }

    HRESULT FindConnectionPoint(const IID& iid, IConnectionPoint** point) override
    {
        if (point == nullptr)
            return E_POINTER;
        *point = nullptr;
        if (iid != DIID_SampleCounterEvents)
            return CONNECT_E_NOCONNECTION;
        m_events.AddRef();
        *point = &m_events;
        return S_OK;
    }

protected:
    void* FindInterface(const IID& iid) override
    {
        if (iid == IID_IDispatch)
            return static_cast<IDispatch*>(this);
        if (iid == IID_IConnectionPointContainer)
            return static_cast<IConnectionPointContainer*>(this);
        return nullptr;
    }

private:
    void BuildTable()
    {
        m_table.AddProperty(
            DISPID_SAMPLE_COUNT, "Count", VT_I4, [this] { return CVariant(m_count); },
            [this](const CVariant& value) {
                m_count = value.I4();
                return S_OK;
            });
        m_table.AddProperty(DISPID_SAMPLE_VERSION, "Version", VT_BSTR, [] { return CVariant("1.0"); });
        m_table.AddMethod(DISPID_SAMPLE_ADD, "Add", VT_I4, {VT_I4, VT_I2},
                          [this](std::vector<CVariant>& args, CVariant& result) {
                              m_count += args[0].I4() + args[1].I2();
                              result = CVariant(m_count);
                              return S_OK;
                          });
        m_table.AddMethod(DISPID_SAMPLE_CONCAT, "Concat", VT_BSTR, {VT_BSTR, VT_BSTR},
                          [](std::vector<CVariant>& args, CVariant& result) {
                              result = CVariant(args[0].Text() + args[1].Text());
                              return S_OK;
                          });
        m_table.AddMethod(DISPID_SAMPLE_NOTIFY, "Notify", VT_I4, {VT_BSTR},
                          [this](std::vector<CVariant>& args, CVariant& result) {
                              std::int32_t length = static_cast<std::int32_t>(args[0].Text().size());
                              m_events.Fire(DISPID_SAMPLE_ONNOTIFIED, {args[0], CVariant(length)});
                              result = CVariant(static_cast<std::int32_t>(m_events.SinkCount()));
                              return S_OK;
                          });
    }

    CDispatchTable m_table;
    CConnectionPoint m_events;
    std::int32_t m_count = 0;
};

const CLSID THIS_CLSID = SampleCounterClsid(SAMPLE_VARIANT);

const bool g_sampleClassAdded = [] {
    CComModule::Instance().AddClass(THIS_CLSID, [](const IID& iid, void** object) {
        auto* counter = new CSampleCounter();
        HRESULT hr = counter->QueryInterface(iid, object);
        counter->Release();
        return hr;
    });
    return true;
}();

ComTypeLibRegistration TypeLib(const std::string& path)
{
    return ComTypeLibRegistration{
        LIBID_SampleCounter,
        "1.0",
        "Sample Counter module",
        path,
        {{DIID_SampleCounter, "_DSampleCounter"}, {DIID_SampleCounterEvents, "_DSampleCounterEvents"}}};
}

std::string ThisLibrary()
{
    return CComRuntime::ModulePathOf(reinterpret_cast<const void*>(&TypeLib));
}

} // namespace

COM_EXPORT HRESULT DllRegisterServer()
{
    const std::string path = ThisLibrary();
    if (FAILED(CComRegistration::RegisterTypeLib(TypeLib(path))))
        return SELFREG_E_TYPELIB;
    ComClassRegistration entry;
    entry.Clsid = THIS_CLSID;
    entry.ProgId = SampleCounterProgId(SAMPLE_VARIANT);
    entry.TypeName = "Sample Counter";
    entry.LibraryPath = path;
    entry.IsControl = true;
    entry.MiscStatus = 0x20191;
    entry.TypeLib = LIBID_SampleCounter;
    if (FAILED(CComRegistration::RegisterClass(entry)))
        return SELFREG_E_CLASS;
    if (SUCCEEDED(
            CComRegistration::RegisterCategory(CATID_SampleSafeForScripting, "Controls that are safely scriptable")))
        CComRegistration::RegisterClassImplCategory(THIS_CLSID, CATID_SampleSafeForScripting);
    return S_OK;
}

COM_EXPORT HRESULT DllUnregisterServer()
{
    if (FAILED(CComRegistration::UnregisterTypeLib(TypeLib(ThisLibrary()))))
        return SELFREG_E_TYPELIB;
    if (FAILED(CComRegistration::UnregisterClass(THIS_CLSID, SampleCounterProgId(SAMPLE_VARIANT))))
        return SELFREG_E_CLASS;
    return S_OK;
}

COM_EXPORT HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object)
{
    return CComModule::Instance().GetClassObject(clsid, iid, object);
}

COM_EXPORT HRESULT DllCanUnloadNow()
{
    return CComModule::Instance().CanUnloadNow();
}
