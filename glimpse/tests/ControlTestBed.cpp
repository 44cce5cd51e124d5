#include "glimpse/tests/ControlTestBed.h"

#include "glimpse/GlimpseIds.h"
#include "glimpse/core/StreamBuffer.h"

#include "framework/com/ComModule.h"
#include "framework/com/IConnectionPoint.h"

HRESULT CEventSink::Invoke(DISPID id, std::uint16_t, DISPPARAMS& params, CVariant*, UINT*)
{
    Events.push_back(
        {id, std::vector<CVariant>(params.rgvarg.rbegin(), params.rgvarg.rend()), std::this_thread::get_id()});
    return S_OK;
}

void* CEventSink::FindInterface(const IID& iid)
{
    return iid == IID_IDispatch ? static_cast<IDispatch*>(this) : nullptr;
}

void ControlTestBed::SetUp()
{
    CGuiTest::SetUp();
    ASSERT_EQ(CStreamBuffer::LiveHolders(), 0) << "an earlier test leaked a holder";
    m_objectsBefore = CComModule::Instance().LockCount();
    ASSERT_TRUE(m_host.CreateTop(50, 50, 200, 160));
}

void ControlTestBed::TearDown()
{
    DestroyControl();
    m_host.DestroyWindow();
    PumpFor(10);
    EXPECT_EQ(CStreamBuffer::LiveHolders(), 0) << "a record holder is still alive";
    EXPECT_EQ(CStreamBuffer::LiveRecords(), 0) << "a record is still alive";
    EXPECT_EQ(CComModule::Instance().LockCount(), m_objectsBefore) << "a component object is still alive";
    CGuiTest::TearDown();
}

CNodeFactory ControlTestBed::TestFactory()
{
    CNodeFactory factory = CNodeFactory::WithBuiltInNodes();
    const CNodeFactory builtIn = CNodeFactory::WithBuiltInNodes();
    auto source = [this](const auto&) -> std::unique_ptr<CSource> {
        auto made = std::make_unique<FakeSource>(m_sourceScript);
        m_source = made.get();
        return made;
    };
    factory.Set<CaptureSourceArgs>(source);
    factory.Set<TcpSourceArgs>(source);
    factory.Set<FileSourceArgs>(source);
    factory.Set<UdpSourceArgs>(source);
    auto render = [this](bool succeeds) -> std::unique_ptr<CRender> {
        auto made = std::make_unique<FakeRender>(succeeds);
        m_render = made.get();
        return made;
    };
    factory.Set<UdpRenderArgs>([render](const UdpRenderArgs& args) { return render(args.port != 0); });
    factory.Set<FileWriterArgs>([render](const FileWriterArgs&) { return render(true); });
    factory.Set<DirectPlayRenderArgs>([render](const DirectPlayRenderArgs&) { return render(true); });
    // The transfers open real sockets (their tests are glimpse_transfer_tests);
    // here they stand for a kind of node without a maker.
    factory.Set<FileSendArgs>({});
    factory.Set<FileReceiveArgs>({});
    factory.Set<DisplayerArgs>([this](const DisplayerArgs& args) -> std::unique_ptr<CRender> {
        m_displayerArgs = args;
        auto made = std::make_unique<FakeDisplayer>(args.attached, args.controlWindow);
        m_displayer = made.get();
        return made;
    });
    factory.Set<BandLimiterArgs>([this, builtIn](const BandLimiterArgs& args) {
        m_bandLimiterArgs = args;
        auto made = builtIn.Create(args);
        m_filter = made.get();
        return made;
    });
    factory.Set<ThreadBufferArgs>([this, builtIn](const ThreadBufferArgs& args) {
        auto made = builtIn.Create(args);
        m_filter = made.get();
        return made;
    });
    return factory;
}

void ControlTestBed::MakeControl(EActivation activation, CNodeFactory factory, bool useFactory)
{
    auto* control = new CGlimpseCtrl(useFactory ? std::move(factory) : TestFactory());
    m_control = control;
    m_object = CComPtr<IDispatch>::Adopt(static_cast<IDispatch*>(control));
    if (activation == EActivation::Never)
        return;
    ASSERT_EQ(
        m_site.Attach(static_cast<IDispatch*>(control), m_host, CRect(0, 0, 40, 30), activation == EActivation::Shown),
        S_OK);
}

void ControlTestBed::DestroyControl()
{
    m_sink.Reset();
    m_site.Destroy();
    m_object.Reset();
    m_control = nullptr;
    m_source = nullptr;
    m_render = nullptr;
    m_displayer = nullptr;
    m_filter = nullptr;
}

HRESULT ControlTestBed::Invoke(DISPID id, std::uint16_t flags, std::vector<CVariant> args, CVariant* result)
{
    DISPPARAMS params;
    params.rgvarg.assign(args.rbegin(), args.rend());
    if (flags == DISPATCH_PROPERTYPUT)
        params.rgdispidNamedArgs.push_back(DISPID_PROPERTYPUT);
    return m_object->Invoke(id, flags, params, result, nullptr);
}

CVariant ControlTestBed::Call(const std::string& name, std::vector<CVariant> args, HRESULT expected)
{
    std::vector<DISPID> ids;
    EXPECT_EQ(m_object->GetIDsOfNames({name}, ids), S_OK) << name;
    CVariant result;
    if (ids.size() == 1) {
        EXPECT_EQ(Invoke(ids[0], DISPATCH_METHOD, std::move(args), &result), expected) << name;
    }
    return result;
}

std::int32_t ControlTestBed::CallI4(const std::string& name, std::vector<CVariant> args)
{
    CVariant result = Call(name, std::move(args));
    EXPECT_EQ(result.Type(), VT_I4) << name;
    return result.I4();
}

CVariant ControlTestBed::Get(const std::string& name)
{
    std::vector<DISPID> ids;
    EXPECT_EQ(m_object->GetIDsOfNames({name}, ids), S_OK) << name;
    CVariant result;
    EXPECT_EQ(Invoke(ids.at(0), DISPATCH_PROPERTYGET, {}, &result), S_OK) << name;
    return result;
}

HRESULT ControlTestBed::Put(const std::string& name, const CVariant& value)
{
    std::vector<DISPID> ids;
    EXPECT_EQ(m_object->GetIDsOfNames({name}, ids), S_OK) << name;
    return Invoke(ids.at(0), DISPATCH_PROPERTYPUT, {value}, nullptr);
}

CEventSink& ControlTestBed::Advise()
{
    auto container = ComQuery<IConnectionPointContainer>(m_object.Get(), IID_IConnectionPointContainer);
    EXPECT_TRUE(container);
    CComPtr<IConnectionPoint> point;
    EXPECT_EQ(container->FindConnectionPoint(DIID__DGlimpseEvents, point.Receive()), S_OK);
    m_sink = CComPtr<CEventSink>::Adopt(new CEventSink());
    DWORD cookie = 0;
    EXPECT_EQ(point->Advise(static_cast<IDispatch*>(m_sink.Get()), &cookie), S_OK);
    return *m_sink.Get();
}

std::vector<CVariant> CaptureSourceArgs12()
{
    std::vector<CVariant> args;
    for (std::int16_t value : {0, 0, 50, 100, 8, 32, 0, 0, 640, 480, 640})
        args.push_back(CVariant(value));
    args.push_back(CVariant(false));
    return args;
}
