#pragma once

#include "framework/system/MessageTypes.h"

#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QThread;

// The recorder's hidden window as the add-in meets it: a findable window
// "Tavro Doduzizo Zorezov" on the real caption IPC, served by a thread of
// its own (the add-in sends synchronously from the test's thread). It keeps
// every WM_COPYDATA it is sent; OnReceive runs on the receiving thread while
// the sender still waits, so it sees the files the message names as they are
// at that moment.
class CTestSlideReceiver
{
public:
    struct Message
    {
        WPARAM WParam = 0;
        ULONG_PTR DwData = 0;
        DWORD CbData = 0;
        std::string Bytes; // exactly cbData bytes
        std::string Note;  // what OnReceive wrote down
    };

    explicit CTestSlideReceiver(std::function<void(Message&)> onReceive = {});
    ~CTestSlideReceiver();
    CTestSlideReceiver(const CTestSlideReceiver&) = delete;
    CTestSlideReceiver& operator=(const CTestSlideReceiver&) = delete;

    // Starts listening; false when another window holds the caption.
    bool Listen();
    void Stop();

    std::vector<Message> Messages() const;
    // The text of every message (up to its NUL, as UTF-8).
    std::vector<std::string> Texts() const;
    void Clear();

private:
    void Record(Message message);

    std::function<void(Message&)> m_onReceive;
    std::unique_ptr<QThread> m_thread;
    mutable std::mutex m_lock; // guards m_messages
    std::vector<Message> m_messages;
};
