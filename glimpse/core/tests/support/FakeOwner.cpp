#include "glimpse/core/tests/support/FakeOwner.h"

#include <utility>

FakeOwner::~FakeOwner()
{
    Dispatch();
}

void FakeOwner::SetLastError(std::string_view text)
{
    std::lock_guard lock(m_lock);
    m_lastError = text;
}

bool FakeOwner::PostToControl(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam,
                              GlimpsePayloadDeleter deleter)
{
    {
        std::lock_guard lock(m_lock);
        if (!m_postsFail) {
            m_posted.push_back({message, wParam, lParam, deleter});
            return true;
        }
        ++m_failedPosts;
    }
    if (deleter)
        deleter(wParam, lParam);
    return false;
}

std::string FakeOwner::LastError() const
{
    std::lock_guard lock(m_lock);
    return m_lastError;
}

std::vector<FakeOwner::Posted> FakeOwner::Messages() const
{
    std::lock_guard lock(m_lock);
    return m_posted;
}

std::size_t FakeOwner::FailedPostCount() const
{
    std::lock_guard lock(m_lock);
    return m_failedPosts;
}

void FakeOwner::SetPostsFail(bool fail)
{
    std::lock_guard lock(m_lock);
    m_postsFail = fail;
}

void FakeOwner::Dispatch(const std::function<void(const Posted&)>& handler)
{
    std::vector<Posted> posted;
    {
        std::lock_guard lock(m_lock);
        posted = std::exchange(m_posted, {});
    }
    for (const Posted& message : posted) {
        if (handler)
            handler(message);
        if (message.deleter)
            message.deleter(message.wParam, message.lParam);
    }
}

ScreenRect FakeOwner::CaptureRect() const
{
    std::lock_guard lock(m_lock);
    return m_captureRect;
}

void FakeOwner::SetCaptureRect(const ScreenRect& rect)
{
    std::lock_guard lock(m_lock);
    m_captureRect = rect;
}
