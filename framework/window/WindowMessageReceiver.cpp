#include "framework/window/WindowMessageReceiver.h"

#include "framework/window/Wnd.h"

void CWindowMessageReceiver::SetPayloadDeleter(UINT message, PayloadDeleter deleter)
{
    m_deleters[message] = deleter;
}

LRESULT CWindowMessageReceiver::ReceiveMessage(UINT message, WPARAM wParam, LPARAM lParam, EMessageDelivery delivery)
{
    const auto found = m_deleters.find(message);
    const PayloadDeleter deleter = found == m_deleters.end() ? nullptr : found->second;
    if (delivery == EMessageDelivery::Posted) {
        // A message that cannot be posted is dropped, and its record with it.
        m_window.PostMessage(message, wParam, lParam, deleter);
        return 0;
    }
    if (!IsWindow(m_window.m_hWnd)) {
        if (deleter != nullptr) {
            deleter(wParam, lParam);
        }
        return 0;
    }
    return m_window.SendMessage(message, wParam, lParam);
}
