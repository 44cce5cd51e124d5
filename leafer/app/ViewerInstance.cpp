#include "leafer/app/ViewerInstance.h"

#include "framework/system/RemoteWindow.h"
#include "framework/system/WindowEndpoint.h"

#include <glog/logging.h>

#include <chrono>
#include <thread>

CViewerInstance::CViewerInstance() = default;

CViewerInstance::~CViewerInstance() = default;

bool CViewerInstance::CloseOlderAndClaim()
{
    m_lock = CSingleInstanceLock::TryAcquire(INSTANCE_NAME);
    if (m_lock)
        return true;

    // The running viewer may have taken the lock but not yet be listening
    // (it listens once its event loop runs), so the request is repeated
    // until it has been delivered.
    bool asked = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_FOR_OLDER_MS);
    while (!(m_lock = CSingleInstanceLock::TryAcquire(INSTANCE_NAME))) {
        if (!asked) {
            if (auto older = CRemoteWindow::FindWindow(WINDOW_CAPTION)) {
                LOG(INFO) << "Asking the running viewer to close";
                asked = older->PostMessage(WM_CLOSE, 0, 0) == EIpcResult::Ok;
            }
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            LOG(WARNING) << "The running viewer did not close in time";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

bool CViewerInstance::Listen(std::function<void()> onClose)
{
    if (!m_lock)
        return false;
    m_onClose = std::move(onClose);
    m_endpoint = std::make_unique<CWindowEndpoint>(WINDOW_CAPTION, static_cast<IMessageReceiver&>(*this));
    // A newer viewer's request to close is all another program may send.
    m_endpoint->Accept(WM_CLOSE);
    if (m_endpoint->Listen())
        return true;
    LOG(WARNING) << "The viewer cannot be found by a newer one";
    m_endpoint.reset();
    return false;
}

LRESULT CViewerInstance::ReceiveMessage(UINT message, WPARAM, LPARAM, EMessageDelivery)
{
    if (message == WM_CLOSE && m_onClose)
        m_onClose();
    return 0;
}
