#pragma once

#include "framework/system/MessageReceiver.h"

#include <functional>
#include <memory>

class QObject;

// Carries posted messages from any thread to one receiver on the thread
// that created the link (which runs a Qt event loop). Each post becomes a
// queued call on that thread. Destroying the link, on its own thread, drops
// every post not yet delivered, so a receiver that goes away is never called
// afterwards and nothing it would have owned leaks.
class CMessageLink
{
public:
    explicit CMessageLink(IMessageReceiver& receiver);
    ~CMessageLink();
    CMessageLink(const CMessageLink&) = delete;
    CMessageLink& operator=(const CMessageLink&) = delete;

    IMessageReceiver& Receiver() const { return m_receiver; }

    // Thread-safe.
    void Post(UINT message, WPARAM wParam, LPARAM lParam) const;

    // Thread-safe. Calls deliver(receiver) on the link's thread; used for
    // messages whose parameters own memory until the receiver runs.
    void PostCall(std::function<void(IMessageReceiver&)> deliver) const;

private:
    IMessageReceiver& m_receiver;
    std::unique_ptr<QObject> m_context;
};
