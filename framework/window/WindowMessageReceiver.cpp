#include "framework/window/WindowMessageReceiver.h"

#include "framework/window/Wnd.h"

LRESULT CWindowMessageReceiver::ReceiveMessage(UINT message, WPARAM wParam, LPARAM lParam, EMessageDelivery delivery)
{
    if (delivery == EMessageDelivery::Sent)
        return m_window.SendMessage(message, wParam, lParam);
    m_window.PostMessage(message, wParam, lParam);
    return 0;
}
