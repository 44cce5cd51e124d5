#pragma once

#include "framework/system/MessageReceiver.h"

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

    LRESULT ReceiveMessage(UINT message, WPARAM wParam, LPARAM lParam, EMessageDelivery delivery) override;

private:
    CWnd& m_window;
};
