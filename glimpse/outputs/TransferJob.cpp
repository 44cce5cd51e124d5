#include "glimpse/outputs/TransferJob.h"

#include <sys/socket.h>

CTransferJob::CTransferJob(CTransferTurn& turn, SFileTransferSettings settings)
    : m_settings(std::move(settings)), m_turn(turn), m_ticket(turn.TakeTicket())
{
}

CTransferJob::~CTransferJob()
{
    Cancel();
}

void CTransferJob::Start()
{
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        // The ticket must still pass, or every later job would wait for it.
        m_cancelled.store(true);
        m_turn.Wait(m_ticket, m_cancelled);
        m_finished.store(true);
    }
}

void CTransferJob::Cancel()
{
    m_cancelled.store(true);
    m_turn.WakeAll();
    m_stop.Set();
    {
        std::lock_guard lock(m_socketLock);
        if (m_activeSocket >= 0)
            ::shutdown(m_activeSocket, SHUT_RDWR);
    }
    if (m_thread.joinable())
        m_thread.join();
}

void CTransferJob::SetActiveSocket(int socket)
{
    std::lock_guard lock(m_socketLock);
    m_activeSocket = socket;
    if (socket >= 0 && m_cancelled.load())
        ::shutdown(socket, SHUT_RDWR);
}

void CTransferJob::Run()
{
    if (m_turn.Wait(m_ticket, m_cancelled)) {
        Body();
        m_turn.Leave();
        AfterTurn();
    }
    m_finished.store(true);
}
