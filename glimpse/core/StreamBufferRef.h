#pragma once

#include "glimpse/core/StreamBuffer.h"

#include <utility>

// Owns one counted reference to a record holder and releases it when it goes
// away, so a queue, a filter or a held-records list cannot forget a Release
// on any path. Move-only: handing the handle on hands its reference over, and
// the type shows who owns one. Code that only looks at a record during a call
// (CRender::Receive) keeps taking a plain CStreamBuffer*.
class CStreamBufferRef
{
public:
    CStreamBufferRef() = default;

    // Takes over a reference the caller already owns (a new holder from
    // Create, one handed over with a Deliver) without counting one more.
    static CStreamBufferRef Adopt(CStreamBuffer* holder) noexcept { return CStreamBufferRef(holder); }

    // Counts a reference of its own to a holder the caller only borrows.
    static CStreamBufferRef Share(CStreamBuffer* holder)
    {
        if (holder)
            holder->AddRef();
        return CStreamBufferRef(holder);
    }

    CStreamBufferRef(CStreamBufferRef&& other) noexcept : m_holder(std::exchange(other.m_holder, nullptr)) {}
    CStreamBufferRef& operator=(CStreamBufferRef&& other) noexcept
    {
        if (this != &other) {
            Reset();
            m_holder = std::exchange(other.m_holder, nullptr);
        }
        return *this;
    }
    CStreamBufferRef(const CStreamBufferRef&) = delete;
    CStreamBufferRef& operator=(const CStreamBufferRef&) = delete;
    ~CStreamBufferRef() { Reset(); }

    // NOTE: the last reference deletes the holder.
    void Reset()
    {
        if (m_holder)
            std::exchange(m_holder, nullptr)->Release();
    }

    // Hands the reference to the caller, for an interface that takes one over
    // (a posted message's wParam).
    [[nodiscard]] CStreamBuffer* Detach() noexcept { return std::exchange(m_holder, nullptr); }

    CStreamBuffer* Get() const { return m_holder; }
    CStreamBuffer* operator->() const { return m_holder; }
    CStreamBuffer& operator*() const { return *m_holder; }
    explicit operator bool() const { return m_holder != nullptr; }

private:
    explicit CStreamBufferRef(CStreamBuffer* holder) noexcept : m_holder(holder) {}

    CStreamBuffer* m_holder = nullptr;
};
