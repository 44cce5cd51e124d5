#include "framework/com/ComExports.h"
#include "framework/com/ComLibrary.h"
#include "framework/com/ComObject.h"
#include "framework/com/ComPtr.h"
#include "framework/com/IConnectionPoint.h"
#include "framework/com/IDispatch.h"
#include "framework/com/tests/SampleControl.h"

#include <gtest/gtest.h>

namespace {

// An event sink that records each call.
class CRecordingSink final : public CComObject<IDispatch>
{
public:
    struct Call
    {
        DISPID Id;
        std::vector<CVariant> Args; // as received: last argument first
    };

    HRESULT GetIDsOfNames(const std::vector<std::string>&, std::vector<DISPID>&) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID id, std::uint16_t, DISPPARAMS& params, CVariant*, UINT*) override
    {
        m_calls.push_back(Call{id, params.rgvarg});
        return S_OK;
    }
    const std::vector<Call>& Calls() const { return m_calls; }

protected:
    void* FindInterface(const IID& iid) override
    {
        return iid == IID_IDispatch ? static_cast<IDispatch*>(this) : nullptr;
    }

private:
    std::vector<Call> m_calls;
};

class DispatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        m_library = CComLibrary::Load(SAMPLE_CONTROL_PATH, &error);
        ASSERT_NE(m_library, nullptr) << error;
        ASSERT_EQ(m_library->CreateInstance(CLSID_SampleCounter, IID_IDispatch, m_counter.ReceiveVoid()), S_OK);
    }

    HRESULT Call(DISPID id, std::vector<CVariant> argsInOrder, CVariant* result = nullptr, UINT* argError = nullptr)
    {
        DISPPARAMS params;
        params.rgvarg.assign(argsInOrder.rbegin(), argsInOrder.rend());
        return m_counter->Invoke(id, DISPATCH_METHOD, params, result, argError);
    }

    HRESULT Put(DISPID id, CVariant value)
    {
        DISPPARAMS params;
        params.rgvarg.push_back(std::move(value));
        params.rgdispidNamedArgs.push_back(DISPID_PROPERTYPUT);
        return m_counter->Invoke(id, DISPATCH_PROPERTYPUT, params, nullptr, nullptr);
    }

    CVariant Get(DISPID id)
    {
        DISPPARAMS params;
        CVariant result;
        EXPECT_EQ(m_counter->Invoke(id, DISPATCH_PROPERTYGET, params, &result, nullptr), S_OK);
        return result;
    }

    CComLibrary* m_library = nullptr;
    CComPtr<IDispatch> m_counter;
};

TEST_F(DispatchTest, FindsMembersByNameIgnoringCase)
{
    std::vector<DISPID> ids;
    EXPECT_EQ(m_counter->GetIDsOfNames({"add", "CONCAT", "Count"}, ids), S_OK);
    EXPECT_EQ(ids, (std::vector<DISPID>{DISPID_SAMPLE_ADD, DISPID_SAMPLE_CONCAT, DISPID_SAMPLE_COUNT}));

    EXPECT_EQ(m_counter->GetIDsOfNames({"Add", "Missing"}, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids, (std::vector<DISPID>{DISPID_SAMPLE_ADD, DISPID_UNKNOWN}));
}

TEST_F(DispatchTest, CallsMethodsWithCoercedArgumentsInOrder)
{
    CVariant result;
    ASSERT_EQ(Call(DISPID_SAMPLE_ADD, {CVariant("40"), CVariant(2.0)}, &result), S_OK);
    EXPECT_EQ(result.Type(), VT_I4);
    EXPECT_EQ(result.I4(), 42);

    ASSERT_EQ(Call(DISPID_SAMPLE_CONCAT, {CVariant("铭"), CVariant(std::int32_t(7))}, &result), S_OK);
    EXPECT_EQ(result.Text(), "铭7");
}

TEST_F(DispatchTest, ReportsWrongCallsWithTheUsualCodes)
{
    UINT argError = 99;
    EXPECT_EQ(Call(DISPID_SAMPLE_ADD, {CVariant(std::int32_t(1))}), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(Call(DISPID_SAMPLE_ADD, {CVariant(std::int32_t(1)), CVariant("x"), CVariant("y")}), DISP_E_BADPARAMCOUNT);

    // The second argument is the first slot of rgvarg.
    EXPECT_EQ(Call(DISPID_SAMPLE_ADD, {CVariant(std::int32_t(1)), CVariant("two")}, nullptr, &argError),
              DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argError, 0u);
    EXPECT_EQ(Call(DISPID_SAMPLE_ADD, {CVariant("one"), CVariant(std::int16_t(2))}, nullptr, &argError),
              DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argError, 1u);
    EXPECT_EQ(Call(DISPID_SAMPLE_ADD, {CVariant(std::int32_t(1)), CVariant(std::int32_t(70000))}, nullptr, &argError),
              DISP_E_OVERFLOW);

    EXPECT_EQ(Call(77, {}), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(Get(DISPID_SAMPLE_COUNT).I4(), 0) << "failed calls change nothing";
}

TEST_F(DispatchTest, GetsAndPutsPropertiesAndRefusesReadOnlyOnes)
{
    EXPECT_EQ(Put(DISPID_SAMPLE_COUNT, CVariant("12")), S_OK);
    EXPECT_EQ(Get(DISPID_SAMPLE_COUNT), CVariant(std::int32_t(12)));
    EXPECT_EQ(Get(DISPID_SAMPLE_VERSION), CVariant("1.0"));
    EXPECT_EQ(Put(DISPID_SAMPLE_VERSION, CVariant("2.0")), CTL_E_SETNOTSUPPORTED);

    // A put must name its value.
    DISPPARAMS unnamed;
    unnamed.rgvarg.push_back(CVariant(std::int32_t(5)));
    EXPECT_EQ(m_counter->Invoke(DISPID_SAMPLE_COUNT, DISPATCH_PROPERTYPUT, unnamed, nullptr, nullptr),
              DISP_E_PARAMNOTFOUND);
    EXPECT_EQ(Get(DISPID_SAMPLE_COUNT).I4(), 12);
}

TEST_F(DispatchTest, FiresEventsToAdvisedSinksUntilUnadvised)
{
    auto container = ComQuery<IConnectionPointContainer>(m_counter.Get(), IID_IConnectionPointContainer);
    ASSERT_TRUE(container);
    CComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(DIID_SampleCounterEvents, point.Receive()), S_OK);
    CComPtr<IConnectionPoint> none;
    EXPECT_EQ(container->FindConnectionPoint(IID_IDispatch, none.Receive()), CONNECT_E_NOCONNECTION);

    auto sink = CComPtr<CRecordingSink>::Adopt(new CRecordingSink());
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(sink.Get(), &cookie), S_OK);

    CVariant sinks;
    ASSERT_EQ(Call(DISPID_SAMPLE_NOTIFY, {CVariant("没有源")}, &sinks), S_OK);
    EXPECT_EQ(sinks.I4(), 1);
    ASSERT_EQ(sink->Calls().size(), 1u);
    EXPECT_EQ(sink->Calls()[0].Id, DISPID_SAMPLE_ONNOTIFIED);
    ASSERT_EQ(sink->Calls()[0].Args.size(), 2u);
    EXPECT_EQ(sink->Calls()[0].Args[1], CVariant("没有源"));
    EXPECT_EQ(sink->Calls()[0].Args[0], CVariant(std::int32_t(9)));

    EXPECT_EQ(point->Unadvise(cookie), S_OK);
    EXPECT_EQ(point->Unadvise(cookie), CONNECT_E_NOCONNECTION);
    ASSERT_EQ(Call(DISPID_SAMPLE_NOTIFY, {CVariant("x")}), S_OK);
    EXPECT_EQ(sink->Calls().size(), 1u);
}

TEST_F(DispatchTest, KeepsTheLibraryWhileObjectsLiveAndRefusesUnknownClasses)
{
    auto canUnloadNow = reinterpret_cast<DllCanUnloadNowFunction>(m_library->Export(DLL_CAN_UNLOAD_NOW));
    ASSERT_NE(canUnloadNow, nullptr);
    EXPECT_EQ(canUnloadNow(), S_FALSE);
    m_counter.Reset();
    EXPECT_EQ(canUnloadNow(), S_OK);

    const CLSID unknown{0x12345678, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}};
    CComPtr<IDispatch> object;
    EXPECT_EQ(m_library->CreateInstance(unknown, IID_IDispatch, object.ReceiveVoid()), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_FALSE(object);
    EXPECT_EQ(CComLibrary::Load("/no/such/library.so"), nullptr);
}

} // namespace
