#pragma once

#include "framework/system/MessageReceiver.h"

#include <functional>
#include <string>
#include <thread>
#include <vector>

// One message as a receiver saw it, with the thread it arrived on.
struct ReceivedMessage
{
    UINT Message = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    EMessageDelivery Delivery = EMessageDelivery::Posted;
    std::thread::id Thread;
    std::string Bytes; // the payload of WM_COPYDATA, or the heap text of a text message
    ULONG_PTR DwData = 0;
};

// Records what arrives and answers with Reply (or ReplyFor when set).
class CRecordingReceiver : public IMessageReceiver
{
public:
    // Messages whose wParam is a heap text (see HeapText.h).
    explicit CRecordingReceiver(UINT textMessage = 0) : m_textMessage(textMessage) {}

    LRESULT ReceiveMessage(UINT message, WPARAM wParam, LPARAM lParam, EMessageDelivery delivery) override;

    std::vector<ReceivedMessage> Messages;
    LRESULT Reply = 0;
    std::function<void(const ReceivedMessage&)> OnMessage;

private:
    UINT m_textMessage;
};

// Makes sure a QCoreApplication exists for the test program.
void EnsureApplication();

// Runs the Qt event loop until done() holds or timeoutMs passes; returns
// done() at the end, so a test fails instead of hanging.
bool RunEventLoopUntil(const std::function<bool()>& done, int timeoutMs);

// Runs the event loop for a while (to show that nothing more arrives).
void RunEventLoopFor(int ms);
