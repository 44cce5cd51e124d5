#pragma once

#include "glimpse/core/Source.h"
#include "glimpse/core/tests/support/CollectRender.h"
#include "glimpse/outputs/DisplayerWindow.h"

#include "framework/window/tests/ProbeWnd.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CWnd;

// How a fake source answers the control.
struct FakeSourceScript
{
    // Init: the text it reports first (none when empty), whether it succeeds,
    // and whether it counts as initialised when it fails (a network source
    // refused its password connected all the same).
    std::string initError;
    bool initSucceeds = true;
    bool initialisedOnFailure = false;
    int startResult = 1;
    int pauseResult = 1;
    int playSectionResult = 1;
    std::int32_t totalLengthMs = 0;
    // Runs at the start of Close, on the control's thread.
    std::function<void()> onClose;
};

// A source for the control's tests: delivers the records a test gives it, on
// the calling thread, and keeps what the control asked of it.
class FakeSource : public CSource
{
public:
    explicit FakeSource(FakeSourceScript script = {}) : m_script(std::move(script)) {}

    int Start() override;
    void Stop() override;
    int Init() override;
    void Close() override;
    int Pause() override;
    int Resume() override;
    void AddCustomEvent(std::int32_t type, std::string_view text) override;
    void SetFeedBackChanged() override;
    void RequestKeyFrame() override;
    std::int32_t GetTotalLength() override { return m_script.totalLengthMs; }
    std::int32_t GetPosition() override { return m_positionMs.load(); }
    void SetPosition(std::int32_t positionMs) override { m_positionMs.store(positionMs); }
    float GetRate() override { return m_rate.load(); }
    void SetRate(float rate) override { m_rate.store(rate); }
    int PlaySection(std::int32_t beginMs, std::int32_t endMs) override;

    // Delivers a new holder (count 1) owning a copy of record.
    void DeliverRecord(const std::vector<std::uint8_t>& record);

    int ElectionCount() const { return m_elections.load(); }
    int KeyFrameRequests() const { return m_keyFrameRequests.load(); }
    std::vector<std::pair<std::int32_t, std::string>> CustomEvents() const;

private:
    FakeSourceScript m_script;
    std::atomic<std::int32_t> m_positionMs{0};
    std::atomic<float> m_rate{1.0f};
    std::atomic<int> m_elections{0};
    std::atomic<int> m_keyFrameRequests{0};
    mutable std::mutex m_lock;
    std::vector<std::pair<std::int32_t, std::string>> m_customEvents;
};

// A render for the control's tests that keeps copies of what it receives and
// whose Init fails (after reporting its own text) when told so.
class FakeRender : public CollectRender
{
public:
    explicit FakeRender(bool initSucceeds = true) : m_initSucceeds(initSucceeds) {}

    int Init() override;
    void Close() override;

    int InitCount() const { return m_inits.load(); }
    int CloseCount() const { return m_closes.load(); }
    static constexpr const char* INIT_ERROR = "端口被占用";

private:
    const bool m_initSucceeds;
    std::atomic<int> m_inits{0};
    std::atomic<int> m_closes{0};
};

// A preview for the control's tests: its Init makes a window of its own, a
// child of the control's window when attached, that records its messages.
class FakeDisplayer : public FakeRender, public IDisplayerWindow
{
public:
    FakeDisplayer(bool attached, CWnd* controlWindow);
    ~FakeDisplayer() override;

    int Init() override;
    void Close() override;
    HWND DisplayerWindow() const override { return m_window ? m_window->GetSafeHwnd() : nullptr; }

    // The messages the preview's window received.
    std::vector<CProbeWnd::Received> Received() const;

private:
    const bool m_attached;
    CWnd* const m_controlWindow;
    std::unique_ptr<CProbeWnd> m_window;
};
