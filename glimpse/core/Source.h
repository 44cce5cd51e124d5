#pragma once

#include "glimpse/core/Lock.h"
#include "glimpse/core/ScreenRect.h"
#include "glimpse/core/StreamBufferRef.h"

#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

class CRender;
class IGlimpseOwner;

// Bits of CSource::State(); the concrete source sets and clears them.
enum SourceState : std::uint16_t
{
    SOURCE_STATE_INITIALISED = 2,
    SOURCE_STATE_STARTED = 4,
    SOURCE_STATE_PAUSED = 8,
};

// The producer of a capture graph: it hands each record to its renders in the
// order they were attached (Deliver), and elects one render that wants to pace
// it as its feedback render (SetFeedBackChanged).
//
// Threads and locks: Deliver runs on the producing thread and holds the list
// lock for the whole fan-out; AddRender, RemoveRender, GetRenderCount and the
// election take the same lock, so they wait for a delivery in progress and
// never see a half-changed list. Lock order: the list lock comes before any
// lock of a render. FeedBack is called holding no lock.
class CSource
{
public:
    CSource() = default;
    virtual ~CSource() = default;
    CSource(const CSource&) = delete;
    CSource& operator=(const CSource&) = delete;

    // Nonzero on success.
    virtual int Start() = 0;
    virtual void Stop() = 0;
    // Nonzero on success.
    virtual int Init() = 0;
    virtual void Close() = 0;
    // Nonzero on success; the base does not support pausing and returns 0.
    virtual int Pause();
    virtual int Resume();
    virtual void AddCustomEvent(std::int32_t type, std::string_view text);
    virtual void ShowSelectDialog();
    // The elected render calls it whenever it can take more data; a pacing
    // source overrides it. The base does nothing.
    virtual void FeedBack();
    // The feedback election; see the source file.
    virtual void SetFeedBackChanged();
    // Milliseconds; the base returns 0.
    virtual std::int32_t GetTotalLength();
    virtual std::int32_t GetPosition();
    virtual void SetPosition(std::int32_t positionMs);
    virtual void SetRate(float rate);
    // The base returns 1.0.
    virtual float GetRate();
    // Asks for a complete frame next, because a consumer has just joined or
    // lost records. The base does nothing.
    virtual void RequestKeyFrame();
    virtual int PlaySection(std::int32_t beginMs, std::int32_t endMs);
    // Any thread: the screen rectangle a live capture records (screen
    // coordinates), empty while it captures nothing. The base returns empty.
    virtual ScreenRect CaptureRect() const { return {}; }

    // Attaches render at the end of the list (SetSource, then SetOwner with
    // this source's owner). A render already attached stays as it is.
    void AddRender(CRender* render);
    // Detaches render (source and owner become null) and keeps the order of
    // the others; an unknown render changes nothing.
    void RemoveRender(CRender* render);
    int GetRenderCount();
    // Hands the record to every running render in list order, then releases
    // the reference that the caller handed over with it.
    void Deliver(CStreamBufferRef holder);
    // The same for a holder whose reference the caller hands over bare (a new
    // holder from CStreamBuffer::Create).
    void Deliver(CStreamBuffer* holder) { Deliver(CStreamBufferRef::Adopt(holder)); }

    void SetOwner(IGlimpseOwner* owner) { m_owner.store(owner); }
    IGlimpseOwner* GetOwner() const { return m_owner.load(); }
    // Gives text to the owner's last error, when an owner is set.
    void SetLastError(std::string_view text);

    std::uint16_t State() const { return m_state.load(); }
    bool FeedbackElected() const { return m_feedbackElected.load(); }
    bool AnyRenderActive() const { return m_anyRenderActive.load(); }

protected:
    // Init's precondition: false, with the owner's last error "已经初始化",
    // when the source is already initialised.
    bool CanInit();
    // Start's precondition: initialised ("没有初始化") and not started yet
    // ("已经启动"); false with that error otherwise.
    bool CanStart();
    void SetStateBits(std::uint16_t bits) { m_state.fetch_or(bits); }
    void ClearStateBits(std::uint16_t bits) { m_state.fetch_and(static_cast<std::uint16_t>(~bits)); }

    CLock m_listLock; // the render list and every delivery

private:
    std::vector<CRender*> m_renders;
    std::atomic<std::uint16_t> m_state{0};
    std::atomic<IGlimpseOwner*> m_owner{nullptr};
    std::atomic<bool> m_feedbackElected{false};
    std::atomic<bool> m_anyRenderActive{false};
};
