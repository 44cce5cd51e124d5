#pragma once

#include "glimpse/outputs/ControlTask.h"
#include "glimpse/outputs/StopEvent.h"
#include "glimpse/outputs/TransferTurn.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

// How a control's file transfers connect. The port is the peers' fixed
// 40010; tests choose their own and bind the loopback address.
struct SFileTransferSettings
{
    std::string bindAddress = "0.0.0.0";
    std::int32_t port = 40010;
    std::chrono::milliseconds connectTimeout{10000};
    // A connected transfer that moves no byte for this long ends.
    std::chrono::milliseconds idleTimeout{60000};
};

// What a file sender and a file receiver share: the place in their
// direction's turn (taken when the job is made, so jobs run in start order),
// the worker thread, and the cancellation that the job's destruction runs:
// it wakes a waiting turn, sets the stop event that every wait watches, shuts
// the open socket down and joins the thread.
class CTransferJob : public IControlTask
{
public:
    CTransferJob(const CTransferJob&) = delete;
    CTransferJob& operator=(const CTransferJob&) = delete;

    // Whether the worker thread has ended.
    bool Finished() const { return m_finished.load(); }

protected:
    CTransferJob(CTransferTurn& turn, SFileTransferSettings settings);
    ~CTransferJob() override;

    // Starts the thread running body inside the turn; the derived class's
    // constructor calls it last.
    void Start();
    // The derived class's destructor calls it first.
    void Cancel();
    // Runs while the job holds its turn.
    virtual void Body() = 0;
    // Runs after the turn was given back.
    virtual void AfterTurn() {}

    // Marks the socket a wait or a send may block on for the scope, so that
    // Cancel shuts it down. Made after the socket's owner, so it ends first.
    class CActiveSocket
    {
    public:
        CActiveSocket(CTransferJob& job, int socket) : m_job(job) { m_job.SetActiveSocket(socket); }
        ~CActiveSocket() { m_job.SetActiveSocket(-1); }
        CActiveSocket(const CActiveSocket&) = delete;
        CActiveSocket& operator=(const CActiveSocket&) = delete;

    private:
        CTransferJob& m_job;
    };
    int StopFd() const { return m_stop.Fd(); }
    bool Cancelled() const { return m_cancelled.load(); }

    const SFileTransferSettings m_settings;

private:
    void Run();
    void SetActiveSocket(int socket);

    CTransferTurn& m_turn;
    const std::uint64_t m_ticket;
    CStopEvent m_stop;
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_finished{false};
    std::mutex m_socketLock;
    int m_activeSocket = -1; // under m_socketLock; not owned
    std::thread m_thread;
};
