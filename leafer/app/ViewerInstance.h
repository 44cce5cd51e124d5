#pragma once

#include "framework/system/MessageReceiver.h"
#include "framework/system/SingleInstanceLock.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class CWindowEndpoint;

// One running viewer per user. The running viewer holds the single-instance
// lock "Leafer" and listens as the window captioned "Leafer"; a viewer that
// starts posts WM_CLOSE to that window (the running one then stops its server
// and frees its port) and waits for the lock, before it opens its own server.
// A viewer that hands its course to another copy does not claim.
class CViewerInstance : private IMessageReceiver
{
public:
    static constexpr const char* INSTANCE_NAME = "Leafer";
    static constexpr const char* WINDOW_CAPTION = "Leafer";
    static constexpr int WAIT_FOR_OLDER_MS = 5000;

    CViewerInstance();
    ~CViewerInstance();
    CViewerInstance(const CViewerInstance&) = delete;
    CViewerInstance& operator=(const CViewerInstance&) = delete;

    // Asks an older running viewer of this user to close and becomes the
    // running viewer. False when the older one did not close in time (this
    // viewer then goes on without the mark, as a second server on the next
    // port).
    bool CloseOlderAndClaim();

    // Once the viewer serves and runs its event loop: listens for a newer
    // viewer's WM_CLOSE, on which onClose runs. Only a viewer that claimed
    // listens.
    bool Listen(std::function<void()> onClose);

private:
    LRESULT ReceiveMessage(UINT message, WPARAM wParam, LPARAM lParam, EMessageDelivery delivery) override;

    std::optional<CSingleInstanceLock> m_lock;
    std::unique_ptr<CWindowEndpoint> m_endpoint;
    std::function<void()> m_onClose;
};
