// The capture control through its dispatch interface, hosted in process:
// building, running and taking apart a graph of real filters and fake
// sources and renders, and the texts the host reads from GetLastError.
#include "glimpse/GlimpseIds.h"
#include "glimpse/core/StreamRecord.h"
#include "glimpse/core/tests/support/GateRender.h"
#include "glimpse/tests/ControlTestBed.h"

#include "tests/support/TempTree.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;

CVariant I(std::int32_t value)
{
    return CVariant(value);
}

CVariant S(const char* text)
{
    return CVariant(text);
}

CVariant B(bool value)
{
    return CVariant(value);
}

std::vector<CVariant> UdpRender(std::int32_t port = 5000)
{
    return {B(false), S("239.1.1.1"), I(port), I(1)};
}

std::vector<CVariant> TcpSource()
{
    return {B(false), S("10.0.0.1"), I(8000), S("secret"), S(""), B(false), I(0)};
}

std::vector<std::uint8_t> Record(std::uint32_t timeMs)
{
    return MakeKeyFrameRecord(RecordFrame{64, 48, timeMs});
}

class DispatchTest : public ControlTestBed
{
protected:
    void SetUp() override
    {
        ControlTestBed::SetUp();
        MakeControl();
    }

    std::int32_t AddCapture() { return CallI4("AddCaptureSource", CaptureSourceArgs12()); }
    std::int16_t State() { return Get("CurrentState").I2(); }
};

TEST_F(DispatchTest, RenderIndicesStartAtTwoAndAreNeverReused)
{
    ASSERT_EQ(AddCapture(), 0);
    EXPECT_EQ(CallI4("AddUDPRender", UdpRender()), 2);
    EXPECT_EQ(CallI4("AddFileWriter", {S("/tmp/a.rec")}), 3);
    EXPECT_EQ(CallI4("RemoveRender", {I(2)}), 0);
    EXPECT_EQ(CallI4("AddUDPRender", UdpRender()), 4);
    EXPECT_EQ(CallI4("RemoveRender", {I(2)}), -1);
    EXPECT_EQ(LastError(), "Not Exist");

    // Close empties the graph but keeps counting.
    Call("Close");
    EXPECT_EQ(State(), GLIMPSE_STATE_NO_SOURCE);
    ASSERT_EQ(AddCapture(), 0);
    EXPECT_EQ(CallI4("AddUDPRender", UdpRender()), 5);
}

TEST_F(DispatchTest, RefusesWhatTheGraphCannotTake)
{
    EXPECT_EQ(CallI4("AddUDPRender", UdpRender()), -1);
    EXPECT_EQ(LastError(), "没有源");
    EXPECT_EQ(CallI4("AddThreadBuffer", {I(0)}), -1);
    EXPECT_EQ(LastError(), "没有源");

    ASSERT_EQ(CallI4("AddTCPSource", TcpSource()), 0);
    FakeSource* first = m_source;
    const struct
    {
        const char* method;
        std::vector<CVariant> args;
        const char* text;
    } refusals[] = {
        {"AddFileSource", {S("/tmp/a.rec")}, "已经存在"},
        {"AddCaptureSource", CaptureSourceArgs12(), "已经存在"},
        {"AddUDPSource", {B(true), S("10.0.0.1"), S("239.1.1.1"), I(5000), S("10.0.0.2")}, "已经存在"},
        {"AddTCPRender", {B(true), I(9000), S("pw"), B(true)}, "DPlay 连接目前还不支持远程控制"},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.method);
        EXPECT_EQ(CallI4(refusal.method, refusal.args), -1);
        EXPECT_EQ(LastError(), refusal.text);
    }
    EXPECT_EQ(m_source, first) << "no second source was made";

    EXPECT_EQ(CallI4("AddEventHandle", {I(0)}), 2);
    EXPECT_EQ(CallI4("AddEventHandle", {I(0)}), -1);
    EXPECT_EQ(LastError(), "已经有事件触发器");
    EXPECT_EQ(CallI4("AddDisplayer", {B(false)}), 3);
    EXPECT_EQ(CallI4("AddDisplayer", {B(true)}), -1);
    EXPECT_EQ(LastError(), "已经有显示了,不能同时显示两个");
    EXPECT_EQ(m_source->GetRenderCount(), 2);

    // Once their render is removed, the slots are free again.
    EXPECT_EQ(CallI4("RemoveRender", {I(2)}), 0);
    EXPECT_EQ(CallI4("RemoveRender", {I(3)}), 0);
    EXPECT_EQ(CallI4("AddEventHandle", {I(0)}), 4);
    EXPECT_EQ(CallI4("AddDisplayer", {B(false)}), 5);
}

TEST_F(DispatchTest, AKindWithoutAMakerAnswersNotImplemented)
{
    ASSERT_EQ(AddCapture(), 0);
    Call("AddFileTransfer", {S("/tmp/a.rec")}, E_NOTIMPL);
    Call("AddFileRecv", {S("/tmp/a.rec"), S("10.0.0.1")}, E_NOTIMPL);
    EXPECT_EQ(m_source->GetRenderCount(), 0);
    EXPECT_EQ(CallI4("AddUDPRender", UdpRender()), 2) << "no index was spent";
}

TEST_F(DispatchTest, AFilterIsRemovedOnlyAfterTheRendersBehindIt)
{
    ASSERT_EQ(AddCapture(), 0);
    ASSERT_EQ(CallI4("AddBandLimiter", {I(100000), I(100)}), 2);
    auto* limiter = dynamic_cast<CSource*>(m_filter);
    ASSERT_NE(limiter, nullptr);
    ASSERT_EQ(CallI4("AddUDPRender", UdpRender()), 3);
    EXPECT_EQ(m_render->GetSource(), limiter) << "a render goes behind the last filter";

    EXPECT_EQ(CallI4("RemoveRender", {I(2)}), -1);
    EXPECT_EQ(LastError(), "Must Remove Render Behinds First");
    EXPECT_EQ(CallI4("RemoveRender", {I(3)}), 0);
    EXPECT_EQ(CallI4("RemoveRender", {I(2)}), 0);
    EXPECT_EQ(m_source->GetRenderCount(), 0);

    ASSERT_EQ(CallI4("AddUDPRender", UdpRender()), 4);
    EXPECT_EQ(m_render->GetSource(), m_source) << "the limiter's upstream is the tail again";
    EXPECT_EQ(m_source->GetRenderCount(), 1);
}

TEST_F(DispatchTest, InitGoesOnOnlyWhenTheSourceConnectedButWasRefused)
{
    const struct
    {
        const char* initError;
        bool initialisedOnFailure;
        const char* earlierError; // left by an earlier call
        std::int32_t result;
        int renderInits;
        std::int16_t state;
        const char* lastError;
    } cases[] = {
        {"密码错误", true, nullptr, 0, 1, GLIMPSE_STATE_INITED, "密码错误"},
        {"不允许远程控制", true, nullptr, 0, 1, GLIMPSE_STATE_INITED, "不允许远程控制"},
        {"连接失败", false, nullptr, -1, 0, GLIMPSE_STATE_UNINITIATED, "连接失败"},
        // A refusal text from before this Init does not excuse its failure.
        {"", false, "密码错误", -1, 0, GLIMPSE_STATE_UNINITIATED, "密码错误"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.initError);
        DestroyControl();
        MakeControl();
        m_sourceScript = FakeSourceScript{};
        m_sourceScript.initError = c.initError;
        m_sourceScript.initSucceeds = false;
        m_sourceScript.initialisedOnFailure = c.initialisedOnFailure;
        ASSERT_EQ(CallI4("AddTCPSource", TcpSource()), 0);
        ASSERT_EQ(CallI4("AddUDPRender", UdpRender()), 2);
        if (c.earlierError != nullptr)
            m_control->SetLastError(c.earlierError);
        EXPECT_EQ(CallI4("Init"), c.result);
        EXPECT_EQ(m_render->InitCount(), c.renderInits);
        EXPECT_EQ(State(), c.state);
        EXPECT_EQ(LastError(), c.lastError);
    }
}

TEST_F(DispatchTest, InitStopsAtTheFirstRenderThatFails)
{
    ASSERT_EQ(AddCapture(), 0);
    ASSERT_EQ(CallI4("AddFileWriter", {S("/tmp/a.rec")}), 2);
    FakeRender* first = m_render;
    ASSERT_EQ(CallI4("AddUDPRender", UdpRender(0)), 3); // its Init fails
    ASSERT_EQ(CallI4("AddFileWriter", {S("/tmp/b.rec")}), 4);
    FakeRender* last = m_render;
    const int electionsBefore = m_source->ElectionCount();

    EXPECT_EQ(CallI4("Init"), -1);
    EXPECT_EQ(LastError(), FakeRender::INIT_ERROR);
    EXPECT_EQ(first->InitCount(), 1);
    EXPECT_EQ(last->InitCount(), 0);
    EXPECT_EQ(m_source->ElectionCount(), electionsBefore) << "no election after a failed Init";
    EXPECT_EQ(CallI4("Init"), -1);
    EXPECT_EQ(LastError(), "已经初始化");
}

TEST_F(DispatchTest, AFlashMakerWithoutRateOrRatioDoesNotStart)
{
    CTempTree folder;
    ASSERT_EQ(AddCapture(), 0);
    ASSERT_EQ(CallI4("Init"), 0);
    for (auto [rate, ratio] : {std::pair{0, 20}, {5, 0}, {256, 20}, {-1, 20}}) {
        SCOPED_TRACE(testing::Message() << rate << " " << ratio);
        EXPECT_EQ(CallI4("Init"), -1); // leaves another text
        EXPECT_EQ(CallI4("AddFlashMaker", {I(rate), I(0), S(folder.Root().c_str()), B(true), I(ratio)}), -1);
        EXPECT_EQ(LastError(), "启动失败");
    }
    EXPECT_EQ(m_source->GetRenderCount(), 0);
    EXPECT_GT(CallI4("AddFlashMaker", {I(5), I(0), S(folder.Root().c_str()), B(true), I(20)}), 0);
    EXPECT_EQ(m_source->GetRenderCount(), 1);
    Call("Close");
    EXPECT_TRUE(std::filesystem::is_empty(folder.Root())) << "a maker that saw no bitmap writes nothing";
}

TEST_F(DispatchTest, StartNeedsInitOnceAndTheStateFollowsTheSource)
{
    EXPECT_EQ(State(), GLIMPSE_STATE_NO_SOURCE);
    EXPECT_EQ(CallI4("Init"), -1);
    EXPECT_EQ(LastError(), "没有源");
    EXPECT_EQ(CallI4("Start"), -1);
    EXPECT_EQ(LastError(), "没有初始化");
    EXPECT_EQ(CallI4("Pause"), -1);
    EXPECT_EQ(CallI4("Stop"), 0);

    ASSERT_EQ(AddCapture(), 0);
    EXPECT_EQ(State(), GLIMPSE_STATE_UNINITIATED);
    EXPECT_EQ(CallI4("Start"), -1);
    EXPECT_EQ(LastError(), "没有初始化");
    ASSERT_EQ(CallI4("Init"), 0);
    EXPECT_EQ(State(), GLIMPSE_STATE_INITED);
    ASSERT_EQ(CallI4("Start"), 0);
    EXPECT_EQ(State(), GLIMPSE_STATE_STARTED);
    EXPECT_EQ(CallI4("Start"), -1);
    EXPECT_EQ(LastError(), "已经开始");
    EXPECT_EQ(CallI4("Pause"), 0);
    EXPECT_EQ(State(), GLIMPSE_STATE_PAUSED);
    EXPECT_EQ(CallI4("Resume"), 0);
    EXPECT_EQ(State(), GLIMPSE_STATE_STARTED);
    EXPECT_EQ(CallI4("Stop"), 0);
    EXPECT_EQ(State(), GLIMPSE_STATE_INITED);

    EXPECT_EQ(CallI4("RemoveSource"), -1);
    EXPECT_EQ(LastError(), "Not Closed");
    Call("Close");
    EXPECT_EQ(State(), GLIMPSE_STATE_NO_SOURCE);
    EXPECT_EQ(CallI4("RemoveSource"), -1);
    EXPECT_EQ(LastError(), "No Source");
}

TEST_F(DispatchTest, MethodsWithFixedAnswers)
{
    EXPECT_EQ(CallI4("PlaySection", {I(0), I(1000)}), -1) << "no source";
    EXPECT_EQ(CallI4("SendFileUsingTCP", {I(2), S("/tmp/a"), I(0)}), -1);
    EXPECT_EQ(LastError(), "没有文件传输通道");
    EXPECT_EQ(CallI4("AddDelayer", {I(100)}), 0);
    EXPECT_EQ(CallI4("AddCustomEvent", {I(1), S("标题")}), 0) << "no capture source";

    ASSERT_EQ(AddCapture(), 0);
    EXPECT_EQ(CallI4("PlaySection", {I(0), I(1000)}), 1);
    EXPECT_EQ(CallI4("AddCustomEvent", {I(7), S("标题")}), 0);
    const std::vector<std::pair<std::int32_t, std::string>> expected{{7, "标题"}};
    EXPECT_EQ(m_source->CustomEvents(), expected);
    Call("Close");

    // Only a live capture takes custom events.
    m_sourceScript.playSectionResult = 0;
    m_sourceScript.pauseResult = 0;
    ASSERT_EQ(CallI4("AddFileSource", {S("/tmp/a.rec")}), 0);
    EXPECT_EQ(CallI4("AddCustomEvent", {I(7), S("标题")}), 0);
    EXPECT_TRUE(m_source->CustomEvents().empty());
    EXPECT_EQ(CallI4("PlaySection", {I(0), I(1000)}), -1);
    EXPECT_EQ(CallI4("Pause"), -1);
    EXPECT_EQ(CallI4("Resume"), -1);
}

TEST_F(DispatchTest, EnumDesktopWindowsKeepsNoneAndFailsWithoutADisplay)
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr)
        GTEST_SKIP() << "needs an X server";
    const std::string saved = display;
    EXPECT_EQ(CallI4("EnumDesktopWindows", {I(0)}), 0);
    ::setenv("DISPLAY", ":4095", 1);
    EXPECT_EQ(CallI4("EnumDesktopWindows", {I(0)}), -1);
    ::setenv("DISPLAY", saved.c_str(), 1);
}

TEST_F(DispatchTest, PropertiesPassToTheSourceOrToTheNodesAddedLater)
{
    EXPECT_EQ(Get("CurrentPosition").I4(), 0);
    EXPECT_EQ(Get("Rate").R4(), 1.0f);
    EXPECT_EQ(Get("TotalLength").I4(), 0);
    EXPECT_EQ(Put("CurrentPosition", I(500)), S_OK) << "ignored without a source";
    EXPECT_TRUE(Get("DisplayUseDDraw").Bool());
    EXPECT_FALSE(Get("BandLimiterPreferDelay").Bool());
    EXPECT_EQ(Get("RepackLen").I4(), 0);

    m_sourceScript.totalLengthMs = 90000;
    ASSERT_EQ(CallI4("AddFileSource", {S("/tmp/a.rec")}), 0);
    EXPECT_EQ(Put("CurrentPosition", I(1500)), S_OK);
    EXPECT_EQ(Get("CurrentPosition").I4(), 1500);
    EXPECT_EQ(Put("Rate", CVariant(2.0f)), S_OK);
    EXPECT_EQ(Get("Rate").R4(), 2.0f);
    EXPECT_EQ(Get("TotalLength").I4(), 90000);

    EXPECT_EQ(Put("RepackLen", I(4096)), S_OK);
    EXPECT_EQ(Put("BandLimiterPreferDelay", B(true)), S_OK);
    EXPECT_EQ(Put("DisplayUseDDraw", B(false)), S_OK);
    ASSERT_EQ(CallI4("AddBandLimiter", {I(0), I(100)}), 2);
    EXPECT_EQ(m_bandLimiterArgs.repackLen, 4096);
    EXPECT_TRUE(m_bandLimiterArgs.preferDelay);
    ASSERT_EQ(CallI4("AddDisplayer", {B(true)}), 3);
    EXPECT_FALSE(m_displayerArgs.useDDraw);
    EXPECT_NE(m_displayerArgs.controlWindow, nullptr);
}

TEST_F(DispatchTest, ReadOnlyPropertiesAndSuccessesLeaveTheLastError)
{
    EXPECT_EQ(LastError(), "") << "empty at creation";
    EXPECT_EQ(Put("CurrentState", CVariant(std::int16_t{1})), CTL_E_SETNOTSUPPORTED);
    EXPECT_EQ(static_cast<std::uint32_t>(CTL_E_SETNOTSUPPORTED), 0x800A017Fu);
    EXPECT_EQ(Put("TotalLength", I(1)), CTL_E_SETNOTSUPPORTED);

    EXPECT_EQ(CallI4("RemoveSource"), -1);
    ASSERT_EQ(AddCapture(), 0);
    ASSERT_EQ(CallI4("AddUDPRender", UdpRender()), 2);
    ASSERT_EQ(CallI4("Init"), 0);
    ASSERT_EQ(CallI4("Start"), 0);
    EXPECT_EQ(LastError(), "No Source") << "a success never clears it";
}

TEST_F(DispatchTest, BadArgumentsChangeNeitherTheGraphNorTheLastError)
{
    ASSERT_EQ(AddCapture(), 0);
    EXPECT_EQ(CallI4("AddUDPRender", UdpRender(0)), 2);
    EXPECT_EQ(CallI4("SendFileUsingTCP", {I(2), S("/tmp/a"), I(0)}), -1);

    std::vector<CVariant> tooLarge = CaptureSourceArgs12();
    tooLarge[2] = I(40000);
    std::vector<CVariant> tooFew = CaptureSourceArgs12();
    tooFew.pop_back();
    const struct
    {
        const char* method;
        std::vector<CVariant> args;
        HRESULT expected;
    } calls[] = {
        {"AddCaptureSource", tooLarge, DISP_E_OVERFLOW},       {"AddCaptureSource", tooFew, DISP_E_BADPARAMCOUNT},
        {"AddBandLimiter", {I(100000)}, DISP_E_BADPARAMCOUNT}, {"RemoveRender", {S("two")}, DISP_E_TYPEMISMATCH},
        {"RemoveRender", {I(2), I(3)}, DISP_E_BADPARAMCOUNT},  {"Init", {I(1)}, DISP_E_BADPARAMCOUNT},
    };
    for (const auto& call : calls) {
        SCOPED_TRACE(call.method);
        Call(call.method, call.args, call.expected);
        EXPECT_EQ(LastError(), "没有文件传输通道");
        EXPECT_EQ(m_source->GetRenderCount(), 1);
        EXPECT_EQ(State(), GLIMPSE_STATE_UNINITIATED);
    }
}

TEST_F(DispatchTest, ANodeAddedToARunningGraphStartsAtOnceOrLeavesTheGraphAsItWas)
{
    ASSERT_EQ(AddCapture(), 0);
    ASSERT_EQ(CallI4("AddUDPRender", UdpRender()), 2);
    ASSERT_EQ(CallI4("Init"), 0);

    // Which nodes ask their source for a complete frame when they join.
    const struct
    {
        const char* method;
        std::vector<CVariant> args;
        bool keyFrame;
    } joins[] = {
        {"AddUDPRender", UdpRender(), false},
        {"AddFileWriter", {S("/tmp/a.rec")}, true},
        {"AddDisplayer", {B(false)}, true},
        {"AddEventHandle", {I(0)}, false},
        {"AddSizeTransformer", {I(320), I(240), I(0)}, false},
    };
    std::int32_t index = 2;
    for (const auto& join : joins) {
        SCOPED_TRACE(join.method);
        const int elections = m_source->ElectionCount();
        const int keyFrames = m_source->KeyFrameRequests();
        EXPECT_EQ(CallI4(join.method, join.args), ++index);
        EXPECT_EQ(m_source->ElectionCount(), elections + 1);
        EXPECT_EQ(m_source->KeyFrameRequests(), keyFrames + (join.keyFrame ? 1 : 0));
    }
    EXPECT_EQ(m_source->GetRenderCount(), 6);
    m_control->SetLastError("");

    // A band limiter without a period fails its Init: it is taken out again
    // and the source stays the tail.
    EXPECT_EQ(CallI4("AddBandLimiter", {I(100000), I(0)}), -1);
    EXPECT_EQ(LastError(), "启动失败");
    EXPECT_EQ(CallI4("AddUDPRender", UdpRender(0)), -1);
    EXPECT_EQ(LastError(), "启动失败") << "replaces the render's own text";
    EXPECT_EQ(m_source->GetRenderCount(), 6);
    EXPECT_EQ(CallI4("RemoveRender", {I(index + 1)}), -1) << "the failed index stays unused";

    EXPECT_EQ(CallI4("AddUDPRender", UdpRender()), index + 3);
    EXPECT_EQ(m_render->GetSource(), m_source);
    EXPECT_EQ(m_source->GetRenderCount(), 7);
}

// What a held render saw; it outlives the render.
struct HeldOutcome
{
    std::atomic<bool> closed{false};
    std::atomic<bool> closedWhileInside{false};
    std::promise<void> entered;
    std::promise<void> release;
};

// Holds the delivering thread inside Receive until released, and notes
// whether it was closed while the delivery was inside.
class HeldRender final : public CRender
{
public:
    explicit HeldRender(HeldOutcome& outcome) : m_outcome(outcome) {}
    int Init() override
    {
        m_running = 1;
        return 1;
    }
    void Close() override
    {
        m_running = 0;
        m_outcome.closed = true;
    }
    int Receive(CStreamBuffer*) override
    {
        m_outcome.entered.set_value();
        m_outcome.release.get_future().wait_for(5s);
        m_outcome.closedWhileInside = m_outcome.closed.load();
        return 0;
    }

private:
    HeldOutcome& m_outcome;
};

TEST_F(DispatchTest, RemoveRenderWaitsForADeliveryInsideItBeforeClosingIt)
{
    DestroyControl();
    CNodeFactory factory = TestFactory();
    HeldOutcome outcome;
    factory.Set<FileWriterArgs>(
        [&](const FileWriterArgs&) -> std::unique_ptr<CRender> { return std::make_unique<HeldRender>(outcome); });
    MakeControl(EActivation::Hidden, std::move(factory), true);
    ASSERT_EQ(AddCapture(), 0);
    ASSERT_EQ(CallI4("AddThreadBuffer", {I(0)}), 2);
    auto* buffer = dynamic_cast<CSource*>(m_filter);
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(CallI4("AddFileWriter", {S("/tmp/a.rec")}), 3);
    ASSERT_EQ(CallI4("Init"), 0);
    m_source->DeliverRecord(Record(1));
    ASSERT_EQ(outcome.entered.get_future().wait_for(5s), std::future_status::ready)
        << "the filter's worker is inside the render";

    std::thread releaser([&outcome] {
        std::this_thread::sleep_for(100ms);
        outcome.release.set_value();
    });
    EXPECT_EQ(CallI4("RemoveRender", {I(3)}), 0);
    releaser.join();
    EXPECT_TRUE(outcome.closed);
    EXPECT_FALSE(outcome.closedWhileInside) << "closed only after the delivery left it";
    EXPECT_EQ(buffer->GetRenderCount(), 0);
    m_source->DeliverRecord(Record(2)); // reaches the buffer, which has no render now
    Call("Close");
}

TEST_F(DispatchTest, CloseLetsAFlushingThreadBufferDeliverIntoTheRendersBehindIt)
{
    DestroyControl();
    CNodeFactory factory = TestFactory();
    std::atomic<GateRender*> gate{nullptr};
    std::vector<GateRender::Bytes> seen;
    factory.Set<FileWriterArgs>([&](const FileWriterArgs&) -> std::unique_ptr<CRender> {
        // Keeps what went through when the control deletes it.
        class CKeepingGate final : public GateRender
        {
        public:
            explicit CKeepingGate(std::vector<Bytes>& out) : m_out(out) {}
            ~CKeepingGate() override { m_out = Seen(); }

        private:
            std::vector<Bytes>& m_out;
        };
        auto made = std::make_unique<CKeepingGate>(seen);
        gate = made.get();
        return made;
    });
    MakeControl(EActivation::Hidden, std::move(factory), true);
    // Close opens the gate a little after it began, while the thread buffer
    // is being closed with records queued.
    std::thread opener;
    m_sourceScript.onClose = [&] {
        GateRender* held = gate;
        opener = std::thread([held] {
            std::this_thread::sleep_for(50ms);
            held->Open();
        });
    };
    ASSERT_EQ(AddCapture(), 0);
    ASSERT_EQ(CallI4("AddThreadBuffer", {I(1)}), 2);
    ASSERT_EQ(CallI4("AddFileWriter", {S("/tmp/a.rec")}), 3);
    ASSERT_EQ(CallI4("Init"), 0);
    m_source->DeliverRecord(Record(1));
    ASSERT_TRUE(gate.load()->WaitEntered(5000ms));
    for (std::uint32_t time = 2; time <= 5; ++time)
        m_source->DeliverRecord(Record(time));

    Call("Close");
    opener.join();
    EXPECT_EQ(State(), GLIMPSE_STATE_NO_SOURCE);
    ASSERT_EQ(seen.size(), 5u) << "the queued records reached the render before it closed";
    for (std::uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(seen[i], Record(i + 1));
}

} // namespace
