#pragma once

#include <string>

// One running viewer per user. A viewer that starts asks the running one to
// end (it then frees its port) and waits for it, before it opens its own
// server; a viewer that hands its course to another copy does not claim.
//
// The running viewer is known by a lock file in the user's private runtime
// folder ($XDG_RUNTIME_DIR/tavro-leafer.lock, held with flock for the life
// of the process, holding its process id); the request to end is SIGTERM,
// on which the viewer closes as from its own menu.
class CViewerInstance
{
public:
    static constexpr int WAIT_FOR_OLDER_MS = 5000;

    CViewerInstance();
    ~CViewerInstance();
    CViewerInstance(const CViewerInstance&) = delete;
    CViewerInstance& operator=(const CViewerInstance&) = delete;

    // Ends an older running viewer of this user and becomes the running
    // viewer. False when the older one did not end in time (this viewer then
    // goes on without the mark, as a second server on the next port).
    bool CloseOlderAndClaim();

    static std::string LockFilePath();

private:
    int m_lockFd = -1;
};
