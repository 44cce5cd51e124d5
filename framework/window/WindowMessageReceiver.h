#pragma once

#include "framework/system/MessageReceiver.h"
#include "framework/window/WindowTypes.h"

#include <map>

class CWnd;

// Connects a window to the system services (messages from other programs,
// hotkeys, foreground and device changes): what they deliver runs through
// the window's own message map on its thread. A sent message is dispatched at
// once and its result returned; a posted one joins the window's queue like a
// local PostMessage. Destroy it (and the services' registrations) before the
// window.
class CWindowMessageReceiver final : public IMessageReceiver
{
public:
    explicit CWindowMessageReceiver(CWnd& window) : m_window(window) {}

    // Names the message whose parameters a service hands over as a heap
    // record (the foreground watcher's text): it is posted with this deleter,
    // so the record is freed when the window never gets the message.
    void SetPayloadDeleter(UINT message, PayloadDeleter deleter);

    LRESULT ReceiveMessage(UINT message, WPARAM wParam, LPARAM lParam, EMessageDelivery delivery) override;

private:
    CWnd& m_window;
    std::map<UINT, PayloadDeleter> m_deleters;
};
