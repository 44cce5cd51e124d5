#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// A thread in a network namespace of its own (unshare on that thread alone),
// for tests that need interfaces the test makes: sockets keep the namespace
// they were made in, so nodes initialised through Run use it from any thread.
// The namespace goes when the thread and its sockets are gone.
class CNamespaceThread
{
public:
    CNamespaceThread();
    ~CNamespaceThread();
    CNamespaceThread(const CNamespaceThread&) = delete;
    CNamespaceThread& operator=(const CNamespaceThread&) = delete;

    // False when the namespace could not be made (no privilege): skip then.
    bool IsReady() const { return m_ready; }
    // The thread's id, which names its namespace to "ip ... netns".
    int Tid() const { return m_tid; }
    // Runs work on the thread and waits for it.
    void Run(const std::function<void()>& work);
    // Runs a shell command inside the namespace; whether it succeeded.
    bool Shell(const std::string& command);

private:
    void Loop();

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::function<void()> m_work;
    bool m_started = false;
    bool m_ready = false;
    bool m_quit = false;
    int m_tid = 0;
    std::thread m_thread;
};
