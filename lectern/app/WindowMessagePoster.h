#pragma once

#include "publishing/IMessagePoster.h"

#include "framework/window/WindowTypes.h"

// Posts an upload task's messages to a course list's window through the
// window layer's thread-safe PostMessage. A progress record is handed to the
// window layer with its deleter, which frees it whether the message is
// delivered, dropped at once or dropped later because the window went, so
// Post answers true for it in every case; a completion answers whether it
// was queued.
class CWindowMessagePoster final : public IMessagePoster
{
public:
    explicit CWindowMessagePoster(HWND window) : m_window(window) {}
    bool Post(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HWND m_window;
};
