#include "components/TapedeckIds.h"
#include "tapedeck/TapedeckCtrl.h"

#include "framework/com/ComControlHost.h"
#include "framework/com/ComObject.h"
#include "framework/com/IConnectionPoint.h"
#include "framework/window/tests/GuiTestSupport.h"
#include "framework/window/tests/ProbeWnd.h"

#include <QColor>
#include <QImage>

#include <thread>

namespace {

const CaptureDevice SHORT_CAMERA{"Short Camera", "lavfi", "testsrc2=size=320x240:rate=15:duration=1,realtime"};

CCaptureDeviceCatalog Catalog()
{
    return CCaptureDeviceCatalog::FromLists({CCaptureDeviceCatalog::VirtualCamera(), SHORT_CAMERA},
                                            {CCaptureDeviceCatalog::VirtualMicrophone()});
}

// Counts the events it receives and notes the thread they came on.
class CEventCounter final : public CComObject<IDispatch>
{
public:
    int DeviceErrors = 0;
    std::thread::id Thread;

    HRESULT GetIDsOfNames(const std::vector<std::string>&, std::vector<DISPID>&) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID id, std::uint16_t, DISPPARAMS&, CVariant*, UINT*) override
    {
        if (id == DISPID_TAPEDECK_DEVICEERROR)
            ++DeviceErrors;
        Thread = std::this_thread::get_id();
        return S_OK;
    }

protected:
    void* FindInterface(const IID& iid) override
    {
        return iid == IID_IDispatch ? static_cast<IDispatch*>(this) : nullptr;
    }
};

long CallLong(IDispatch& control, DISPID id)
{
    DISPPARAMS none;
    CVariant result;
    EXPECT_EQ(control.Invoke(id, DISPATCH_METHOD, none, &result, nullptr), S_OK);
    return result.I4();
}

void SetDevices(IDispatch& control, const std::string& camera)
{
    DISPPARAMS params;
    params.rgvarg = {CVariant(CCaptureDeviceCatalog::VIRTUAL_MICROPHONE_NAME), CVariant(camera)};
    EXPECT_EQ(control.Invoke(DISPID_TAPEDECK_SETDEVICES, DISPATCH_METHOD, params, nullptr, nullptr), S_OK);
}

class TapedeckCtrlHostingTest : public CGuiTest
{
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        ASSERT_TRUE(m_host.CreateTop(30, 30, 420, 300));
        m_control = new CTapedeckCtrl(&Catalog);
        // The window is 400 x 200: a 4:3 picture fits as 266 x 200, centred.
        ASSERT_EQ(m_site.Attach(static_cast<IDispatch*>(m_control), m_host, CRect(10, 10, 410, 210), true), S_OK);
        m_control->Release();
    }

    void TearDown() override
    {
        m_site.Destroy();
        m_host.DestroyWindow();
        CGuiTest::TearDown();
    }

    QImage Picture()
    {
        m_site.Window()->UpdateWindow();
        return m_host.RenderWindow();
    }

    CProbeWnd m_host;
    CComControlHost m_site;
    CTapedeckCtrl* m_control = nullptr;
};

TEST_F(TapedeckCtrlHostingTest, PaintsTheMovingCameraPictureCentredOnBlack)
{
    IDispatch& control = *m_site.Dispatch();
    EXPECT_EQ(QColor(Picture().pixel(210, 110)), QColor(Qt::black)) << "black before the preview";

    SetDevices(control, CCaptureDeviceCatalog::VIRTUAL_CAMERA_NAME);
    ASSERT_EQ(CallLong(control, DISPID_TAPEDECK_STARTPREVIEW), 0) << m_control->Recorder().LastErrorText();
    ASSERT_TRUE(PumpUntil([&] { return m_control->PicturesShown() >= 2; }, 3000));
    const QImage first = Picture().copy(10, 10, 400, 200);
    ASSERT_TRUE(PumpUntil([&] { return m_control->PicturesShown() >= 12; }, 3000));
    const QImage later = Picture().copy(10, 10, 400, 200);

    EXPECT_NE(first, later) << "the test picture moves";
    EXPECT_EQ(QColor(later.pixel(30, 100)), QColor(Qt::black)) << "the bar left of the picture";
    EXPECT_EQ(QColor(later.pixel(370, 100)), QColor(Qt::black)) << "the bar right of the picture";
    int coloured = 0;
    for (int x = 70; x < 330; x += 10) {
        const QColor pixel = later.pixel(x, 100);
        coloured += pixel.red() + pixel.green() + pixel.blue() > 60 ? 1 : 0;
    }
    EXPECT_GT(coloured, 10) << "the picture fills the middle";

    EXPECT_EQ(CallLong(control, DISPID_TAPEDECK_STOPPREVIEW), 0);
    PumpFor(50);
    EXPECT_EQ(QColor(Picture().pixel(210, 110)), QColor(Qt::black)) << "black again after the preview";
}

TEST_F(TapedeckCtrlHostingTest, ALostCameraFiresOneDeviceErrorOnTheControlsThread)
{
    IDispatch& control = *m_site.Dispatch();
    auto container = ComQuery<IConnectionPointContainer>(&control, IID_IConnectionPointContainer);
    ASSERT_TRUE(container);
    CComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(DIID_DTapedeckEvents, point.Receive()), S_OK);
    auto* counter = new CEventCounter();
    CComPtr<IUnknown> sink = CComPtr<IUnknown>::Adopt(static_cast<IUnknown*>(static_cast<IDispatch*>(counter)));
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(sink.Get(), &cookie), S_OK);

    SetDevices(control, SHORT_CAMERA.name);
    ASSERT_EQ(CallLong(control, DISPID_TAPEDECK_STARTPREVIEW), 0) << m_control->Recorder().LastErrorText();
    ASSERT_TRUE(PumpUntil([&] { return counter->DeviceErrors > 0; }, 4000));
    PumpFor(500);
    EXPECT_EQ(counter->DeviceErrors, 1);
    EXPECT_EQ(counter->Thread, std::this_thread::get_id());
    EXPECT_EQ(CallLong(control, DISPID_TAPEDECK_STOPPREVIEW), 0);
    point->Unadvise(cookie);
}

} // namespace
