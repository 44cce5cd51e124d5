#pragma once

#include "glimpse/core/Lock.h"

#include <atomic>
#include <cstdint>
#include <string_view>

class CSource;
class CStreamBuffer;
class IGlimpseOwner;

// What a render does with the records it receives.
enum RenderKind : std::uint16_t
{
    RENDER_KIND_NONE = 0, // the base value; the size transformer
    RENDER_KIND_RECORDING_FILE = 1,
    RENDER_KIND_DISPLAYER = 2,
    RENDER_KIND_TCP = 3,
    RENDER_KIND_UDP_UNICAST = 4,
    RENDER_KIND_UDP_MULTICAST = 5,
    RENDER_KIND_FLASH_MAKER = 6,
    RENDER_KIND_EVENT_HANDLE = 7,
    RENDER_KIND_DIRECTPLAY = 8,
    RENDER_KIND_FILTER = 9, // band limiter and thread buffer
};

// A consumer of a source's records in the capture graph. The source calls
// Receive on its producing thread while it holds its list lock, so Receive
// must not block for long: a render that does slow work queues the holder
// (taking its own reference) or posts it.
//
// The source and owner pointers are atomic: a render's own threads read each
// once per use and skip the call when it is null, because the control may
// detach the render while they run.
class CRender
{
public:
    CRender() = default;
    CRender(const CRender&) = delete;
    CRender& operator=(const CRender&) = delete;

    // Stores the upstream source (null detaches).
    virtual void SetSource(CSource* source);
    virtual ~CRender() = default;
    // Takes one record. A render that keeps the holder beyond the call counts
    // itself in (AddRef) first and out (Release) when done. The base does
    // nothing and returns 0.
    virtual int Receive(CStreamBuffer* holder);
    // Opens the render's output; nonzero on success.
    virtual int Init() = 0;
    virtual void Close() = 0;
    // The base returns the running field.
    virtual int IsActive();
    // The source's feedback election sets the flag with 1; the render clears
    // it itself when it can no longer pace the source.
    virtual void SetFeedBack(std::uint8_t flag);
    // A filter passes its owner on to its own output side.
    virtual void SetOwner(IGlimpseOwner* owner);

    CSource* GetSource() const { return m_source.load(); }
    IGlimpseOwner* GetOwner() const { return m_owner.load(); }
    // Gives text to the owner's last error, when an owner is set.
    void SetLastError(std::string_view text);

    std::uint16_t Kind() const { return m_kind; }
    bool WantsFeedback() const { return m_wantsFeedback.load(); }
    bool IsFeedback() const { return m_isFeedback.load(); }
    std::int32_t Running() const { return m_running.load(); }

protected:
    std::uint16_t m_kind = RENDER_KIND_NONE;
    // Set by a render that is able to pace its source.
    std::atomic<bool> m_wantsFeedback{false};
    std::atomic<bool> m_isFeedback{false};
    // Nonzero between a successful Init and Close; the concrete render sets it.
    std::atomic<std::int32_t> m_running{0};
    CLock m_renderLock; // the render's own state

private:
    std::atomic<CSource*> m_source{nullptr};
    std::atomic<IGlimpseOwner*> m_owner{nullptr};
};
