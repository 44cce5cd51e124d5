#pragma once

#include "glimpse/core/GlimpseOwner.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// The control as the nodes see it, for tests: it keeps the last error and the
// posted messages. Posting can be made to fail; a failed post frees its
// payload at once, as the real control does. Dispatch plays the control's
// thread: it hands each kept message to a handler, then frees its payload.
// Whatever is still kept when the owner dies is freed then.
class FakeOwner : public IGlimpseOwner
{
public:
    struct Posted
    {
        std::uint32_t message = 0;
        std::uintptr_t wParam = 0;
        std::intptr_t lParam = 0;
        GlimpsePayloadDeleter deleter = nullptr;
    };

    FakeOwner() = default;
    ~FakeOwner();
    FakeOwner(const FakeOwner&) = delete;
    FakeOwner& operator=(const FakeOwner&) = delete;

    void SetLastError(std::string_view text) override;
    ScreenRect CaptureRect() const override;
    void SetCaptureRect(const ScreenRect& rect);
    bool PostToControl(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam,
                       GlimpsePayloadDeleter deleter) override;

    std::string LastError() const;
    // The messages posted and not yet dispatched, in order.
    std::vector<Posted> Messages() const;
    std::size_t FailedPostCount() const;
    void SetPostsFail(bool fail);
    void Dispatch(const std::function<void(const Posted&)>& handler = {});

private:
    mutable std::mutex m_lock;
    std::string m_lastError;
    ScreenRect m_captureRect;
    std::vector<Posted> m_posted;
    std::size_t m_failedPosts = 0;
    bool m_postsFail = false;
};
