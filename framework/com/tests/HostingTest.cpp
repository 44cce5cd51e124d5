#include "framework/com/ComControl.h"
#include "framework/com/ComControlHost.h"
#include "framework/com/ComLibrary.h"
#include "framework/com/ComObject.h"
#include "framework/com/ComRegistration.h"
#include "framework/com/IConnectionPoint.h"
#include "framework/com/Picture.h"
#include "framework/com/tests/SampleWindowControl.h"

#include "framework/window/Dialog.h"
#include "framework/window/Messages.h"
#include "framework/window/WindowWidget.h"
#include "framework/window/tests/GuiTestSupport.h"
#include "framework/window/tests/ProbeWnd.h"

#include "framework/system/Registry.h"

#include "tests/support/TempTree.h"
#include "tests/support/TestProcess.h"

#include <QTimer>
#include <QWidget>

#include <QPainter>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <functional>

#include <thread>

namespace {

// Records the events it receives and the thread they arrive on.
class CThreadSink final : public CComObject<IDispatch>
{
public:
    HRESULT GetIDsOfNames(const std::vector<std::string>&, std::vector<DISPID>&) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID id, std::uint16_t, DISPPARAMS& params, CVariant*, UINT*) override
    {
        Ids.push_back(id);
        Values.push_back(params.rgvarg.empty() ? 0 : params.rgvarg[0].I4());
        Threads.push_back(std::this_thread::get_id());
        return S_OK;
    }
    std::vector<DISPID> Ids;
    std::vector<std::int32_t> Values;
    std::vector<std::thread::id> Threads;

protected:
    void* FindInterface(const IID& iid) override
    {
        return iid == IID_IDispatch ? static_cast<IDispatch*>(this) : nullptr;
    }
};

class HostingTest : public CGuiTest
{
protected:
    CComPtr<IUnknown> MakeControl()
    {
        CComLibrary* library = CComLibrary::Load(SAMPLE_WINDOW_CONTROL_PATH);
        EXPECT_NE(library, nullptr);
        CComPtr<IUnknown> control;
        if (library != nullptr) {
            EXPECT_EQ(library->CreateInstance(CLSID_SampleWindowControl, IID_IUnknown, control.ReceiveVoid()), S_OK);
        }
        return control;
    }

    // The connection point of the control's events (empty, and the test
    // failed, when it has none).
    static CComPtr<IConnectionPoint> EventPoint(CComControlHost& site)
    {
        CComPtr<IConnectionPoint> point;
        auto container = ComQuery<IConnectionPointContainer>(site.Dispatch(), IID_IConnectionPointContainer);
        EXPECT_TRUE(container);
        if (container) {
            EXPECT_EQ(container->FindConnectionPoint(DIID_SampleWindowEvents, point.Receive()), S_OK);
        }
        return point;
    }

    // Calls the control's method that posts a tick event carrying value.
    static HRESULT PostTick(CComControlHost& site, std::int32_t value, CVariant& result)
    {
        DISPPARAMS params;
        params.rgvarg.push_back(CVariant(value));
        return site.Dispatch()->Invoke(DISPID_SAMPLE_POSTTICK, DISPATCH_METHOD, params, &result, nullptr);
    }
};

TEST_F(HostingTest, PlacesTheControlInTheHostWindowHiddenOrShownAndTearsItDown)
{
    CProbeWnd host;
    ASSERT_TRUE(host.CreateTop(50, 50, 320, 300));
    {
        CComControlHost site;
        ASSERT_EQ(site.Attach(MakeControl().Get(), host, CRect(10, 238, 34, 262), false), S_OK);
        CWnd* window = site.Window();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetParent(), &host);
        EXPECT_FALSE(window->IsWindowVisible());
        CRect placed;
        window->GetWindowRect(&placed);
        host.ScreenToClient(&placed);
        EXPECT_EQ(placed, CRect(10, 238, 34, 262));

        ASSERT_EQ(site.Attach(MakeControl().Get(), host, CRect(20, 20, 120, 80), true), S_OK);
        ASSERT_TRUE(site.Window()->IsWindowVisible());
        site.Window()->UpdateWindow();
        PumpFor(50);
        QImage picture = host.RenderWindow();
        EXPECT_EQ(QColor(picture.pixel(70, 50)), QColor(255, 0, 0)) << "the control paints itself";
        EXPECT_NE(QColor(picture.pixel(200, 200)), QColor(255, 0, 0));

        ASSERT_EQ(site.Move(CRect(0, 0, 10, 10)), S_OK);
        site.Destroy();
        EXPECT_EQ(site.Window(), nullptr);
    }
    host.DestroyWindow();
}

TEST_F(HostingTest, AWorkersPostBecomesAnEventOnTheControlsThread)
{
    CProbeWnd host;
    ASSERT_TRUE(host.CreateTop(50, 50, 200, 200));
    {
        CComControlHost site;
        ASSERT_EQ(site.Attach(MakeControl().Get(), host, CRect(0, 0, 50, 50), false), S_OK);
        CComPtr<IConnectionPoint> point = EventPoint(site);
        ASSERT_TRUE(point);
        auto sink = CComPtr<CThreadSink>::Adopt(new CThreadSink());
        DWORD cookie = 0;
        ASSERT_EQ(point->Advise(sink.Get(), &cookie), S_OK);

        CVariant result;
        ASSERT_EQ(PostTick(site, 42, result), S_OK);
        EXPECT_EQ(result.I4(), 0);
        EXPECT_TRUE(sink->Ids.empty()) << "the event waits for the control's thread";
        ASSERT_TRUE(PumpUntil([&] { return sink->Ids.size() == 1; }));
        EXPECT_EQ(sink->Values[0], 42);
        EXPECT_EQ(sink->Threads[0], std::this_thread::get_id());

        site.Destroy();
    }
    host.DestroyWindow();
}

TEST_F(HostingTest, AControlWhoseHostWindowWentAwayHasNoWindowUntilActivatedAgain)
{
    CProbeWnd first;
    CProbeWnd second;
    ASSERT_TRUE(first.CreateTop(50, 50, 200, 200));
    ASSERT_TRUE(second.CreateTop(300, 50, 200, 200));
    CComPtr<IUnknown> control = MakeControl();
    auto object = ComQuery<IOleObject>(control.Get(), IID_IOleObject);
    ASSERT_TRUE(object);
    ASSERT_EQ(object->DoVerb(OLEIVERB_SHOW, &first, CRect(0, 0, 40, 40)), S_OK);
    first.DestroyWindow(); // takes the control's child window with it

    CWnd* window = nullptr;
    EXPECT_EQ(object->GetWindow(&window), E_FAIL);
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(object->SetObjectRects(CRect(0, 0, 10, 10)), E_UNEXPECTED);

    ASSERT_EQ(object->DoVerb(OLEIVERB_SHOW, &second, CRect(5, 5, 45, 45)), S_OK);
    ASSERT_EQ(object->GetWindow(&window), S_OK);
    ASSERT_NE(window->GetSafeHwnd(), nullptr);
    EXPECT_EQ(window->GetParent(), &second);
    EXPECT_TRUE(window->IsWindowVisible());
    object->Close();
    second.DestroyWindow();
}

// Runs an action on every event it receives.
class CActionSink final : public CComObject<IDispatch>
{
public:
    explicit CActionSink(std::function<void()> action) : m_action(std::move(action)) {}
    HRESULT GetIDsOfNames(const std::vector<std::string>&, std::vector<DISPID>&) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, std::uint16_t, DISPPARAMS&, CVariant*, UINT*) override
    {
        ++Calls;
        m_action();
        return S_OK;
    }
    int Calls = 0;

protected:
    void* FindInterface(const IID& iid) override
    {
        return iid == IID_IDispatch ? static_cast<IDispatch*>(this) : nullptr;
    }

private:
    std::function<void()> m_action;
};

TEST_F(HostingTest, TheHostMayCloseAndReleaseTheControlFromInsideItsEvent)
{
    CProbeWnd host;
    ASSERT_TRUE(host.CreateTop(50, 50, 200, 200));
    CComControlHost site;
    ASSERT_EQ(site.Attach(MakeControl().Get(), host, CRect(0, 0, 50, 50), true), S_OK);
    const HWND controlWindow = site.Window()->GetSafeHwnd();
    CComPtr<IConnectionPoint> point = EventPoint(site);
    ASSERT_TRUE(point);
    // The event arrives in the control window's own message; the host drops
    // the control there, which destroys that window and deletes its object.
    auto sink = CComPtr<CActionSink>::Adopt(new CActionSink([&] {
        point.Reset();
        site.Destroy();
    }));
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(sink.Get(), &cookie), S_OK);
    CVariant result;
    ASSERT_EQ(PostTick(site, 1, result), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return sink->Calls == 1; }));
    PumpFor(20);
    EXPECT_EQ(site.Window(), nullptr);
    EXPECT_FALSE(IsWindow(controlWindow));
    host.DestroyWindow();
}

TEST_F(HostingTest, ThePropertiesVerbShowsTheControlsPage)
{
    CProbeWnd host;
    ASSERT_TRUE(host.CreateTop(50, 50, 200, 200));
    {
        CComControlHost site;
        ASSERT_EQ(site.Attach(MakeControl().Get(), host, CRect(0, 0, 50, 50), false), S_OK);

        std::string caption;
        std::vector<std::string> texts;
        QTimer::singleShot(200, [&] {
            auto* frame = dynamic_cast<CDialog*>(CWnd::FromHandle(FindTopLevelWindow("Sample Control")));
            if (frame == nullptr || !frame->IsModalLoopRunning())
                return;
            caption = frame->GetWindowText();
            for (auto* widget : frame->GetWidget()->findChildren<CWindowWidget*>()) {
                if (CWnd* child = CWnd::FromHandle(widget->Handle()))
                    texts.push_back(child->GetWindowText());
            }
            frame->EndDialog(IDOK);
        });
        EXPECT_EQ(site.ShowProperties(), S_OK);
        EXPECT_EQ(caption, "Sample Control");
        EXPECT_NE(std::find(texts.begin(), texts.end(), SAMPLE_PAGE_TEXT), texts.end())
            << "the page's placeholder text";
        EXPECT_NE(std::find(texts.begin(), texts.end(), "General"), texts.end()) << "the page's tab";
    }
    host.DestroyWindow();
}

TEST_F(HostingTest, APicturePutOnAControlComesBackAsTheSameObjectAndIsDrawnStretched)
{
    CProbeWnd host;
    ASSERT_TRUE(host.CreateTop(50, 50, 200, 200));
    {
        CComControlHost site;
        ASSERT_EQ(site.Attach(MakeControl().Get(), host, CRect(20, 20, 120, 80), true), S_OK);
        // Four quadrants of 10 x 10 pixels, stretched over 100 x 60.
        QImage image(20, 20, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.fillRect(0, 0, 10, 10, QColor(0, 0, 255));
        painter.fillRect(10, 0, 10, 10, QColor(0, 255, 0));
        painter.fillRect(0, 10, 10, 10, QColor(255, 255, 0));
        painter.fillRect(10, 10, 10, 10, QColor(255, 255, 255));
        painter.end();
        // The same picture through a file; a file that is no image gives none.
        CTempTree tree;
        ASSERT_TRUE(image.save(QString::fromStdString(tree.PathOf("quadrants.png"))));
        tree.WriteFile("not-an-image.png", "text");
        EXPECT_FALSE(CPicture::FromFile(tree.PathOf("not-an-image.png")));
        EXPECT_FALSE(CPicture::FromFile(tree.PathOf("missing.png")));
        CComPtr<CPicture> picture = CPicture::FromFile(tree.PathOf("quadrants.png"));
        ASSERT_TRUE(picture);
        SIZE size{};
        ASSERT_EQ(picture->GetPixelSize(&size), S_OK);
        EXPECT_EQ(size.cx, 20);
        EXPECT_EQ(size.cy, 20);

        DISPPARAMS put;
        put.rgvarg.push_back(CVariant(static_cast<IDispatch*>(picture.Get())));
        put.rgdispidNamedArgs.push_back(DISPID_PROPERTYPUT);
        ASSERT_EQ(site.Dispatch()->Invoke(DISPID_SAMPLE_PICTURE, DISPATCH_PROPERTYPUT, put, nullptr, nullptr), S_OK);
        DISPPARAMS none;
        CVariant got;
        ASSERT_EQ(site.Dispatch()->Invoke(DISPID_SAMPLE_PICTURE, DISPATCH_PROPERTYGET, none, &got, nullptr), S_OK);
        EXPECT_EQ(got.Type(), VT_DISPATCH);
        EXPECT_EQ(got.Dispatch(), static_cast<IDispatch*>(picture.Get())) << "the same object comes back";

        CVariant width;
        ASSERT_EQ(picture->Invoke(DISPID_PICTURE_WIDTH, DISPATCH_PROPERTYGET, none, &width, nullptr), S_OK);
        EXPECT_EQ(width.I4(), 20);

        site.Window()->UpdateWindow();
        PumpFor(50);
        QImage shown = host.RenderWindow();
        EXPECT_EQ(QColor(shown.pixel(30, 30)), QColor(0, 0, 255));
        EXPECT_EQ(QColor(shown.pixel(110, 30)), QColor(0, 255, 0));
        EXPECT_EQ(QColor(shown.pixel(30, 70)), QColor(255, 255, 0));
        EXPECT_EQ(QColor(shown.pixel(110, 70)), QColor(255, 255, 255));

        got = CVariant();
        site.Destroy();
    }
    host.DestroyWindow();
}

// A payload whose copies alive are counted.
struct CountedPayload
{
    static inline std::atomic<int> Alive{0};
    CountedPayload() { ++Alive; }
    ~CountedPayload() { --Alive; }
    static WPARAM Make() { return reinterpret_cast<WPARAM>(new CountedPayload()); }
    static void Free(WPARAM wParam, LPARAM) { delete reinterpret_cast<CountedPayload*>(wParam); }
};

const UINT WM_PAYLOAD = WM_USER + 7;

// A control that takes payloads posted to it and counts them.
class CPayloadControl final : public CComControl
{
public:
    CPayloadControl() : CComControl(DIID_SampleWindowEvents) {}
    int Handled = 0;

protected:
    LRESULT OnControlMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PAYLOAD) {
            ++Handled;
            CountedPayload::Free(wParam, lParam);
        }
        return 0;
    }
};

TEST_F(HostingTest, APostedPayloadIsFreedWhetherTheControlHandlesItHasNoWindowOrLosesItFirst)
{
    CProbeWnd host;
    ASSERT_TRUE(host.CreateTop(50, 50, 200, 200));
    auto control = CComPtr<CPayloadControl>::Adopt(new CPayloadControl());
    auto post = [&] {
        bool posted = false;
        std::thread worker(
            [&] { posted = control->PostToControl(WM_PAYLOAD, CountedPayload::Make(), 0, &CountedPayload::Free); });
        worker.join();
        return posted;
    };

    EXPECT_FALSE(post()) << "a control that was never activated has no window";
    EXPECT_EQ(CountedPayload::Alive, 0);

    ASSERT_EQ(control->DoVerb(OLEIVERB_INPLACEACTIVATE, &host, CRect(0, 0, 20, 20)), S_OK);
    EXPECT_TRUE(post());
    EXPECT_EQ(CountedPayload::Alive, 1) << "the queue holds it until the window gets it";
    ASSERT_TRUE(PumpUntil([&] { return control->Handled == 1; }));
    EXPECT_EQ(CountedPayload::Alive, 0);

    EXPECT_TRUE(post());
    EXPECT_TRUE(post());
    control->Close(); // the window goes with two messages waiting
    PumpFor(20);
    EXPECT_EQ(control->Handled, 1);
    EXPECT_EQ(CountedPayload::Alive, 0);
    EXPECT_FALSE(post());
    EXPECT_EQ(CountedPayload::Alive, 0);
    host.DestroyWindow();
}

// comhost in another process hosts a control in a window as the programs
// do: sited hidden, it still turns a worker's post into an event.
TEST_F(HostingTest, ComhostSitesAControlHiddenAndPrintsItsWorkerEvents)
{
    CTempTree tree;
    const std::string registry = tree.PathOf("registry.json");
    ::setenv(CRegistry::LOCATION_VARIABLE, registry.c_str(), 1);
    char resolved[PATH_MAX];
    ComClassRegistration sample;
    sample.Clsid = CLSID_SampleWindowControl;
    sample.ProgId = "Sample.WindowControl.1";
    sample.TypeName = "Sample Control";
    sample.LibraryPath = ::realpath(SAMPLE_WINDOW_CONTROL_PATH, resolved);
    sample.IsControl = true;
    ASSERT_EQ(CComRegistration::RegisterClass(sample), S_OK);

    tree.WriteFile("script.txt", "site 10 10\ncreate Sample.WindowControl.1\nsite 120 80 hidden\nadvise " +
                                     GuidToString(DIID_SampleWindowEvents) + "\ncall PostTick 7\npump 300\nquit\n");
    const std::string comhost = std::string(TAVRO_BIN_DIR) + "/comhost";
    std::string output;
    ASSERT_EQ(RunProgram({comhost, "--gui", tree.PathOf("script.txt")}, &output), 0) << output;
    EXPECT_EQ(output, "no object\nok\nok\nok\n-> 0\nevent 1(7)\nok\n");

    // Without --gui there are no windows: the control is created but not sited.
    ASSERT_EQ(RunProgram({comhost, tree.PathOf("script.txt")}, &output), 0) << output;
    EXPECT_EQ(output, "no gui\nok\nno gui\nok\n-> -1\nok\n");
    ::unsetenv(CRegistry::LOCATION_VARIABLE);
}

} // namespace
