#pragma once

#include "framework/system/DeferredDelete.h"
#include "framework/system/MessageReceiver.h"
#include "framework/system/UniqueFd.h"

#include <map>
#include <memory>
#include <string>
#include <sys/types.h>

// Makes a top-level window findable by its caption from other programs of
// the suite and hands their messages to the window. Lives on the window's
// GUI thread: it listens through a QSocketNotifier, and every message reaches
// the receiver on that thread, one at a time, like a local message. A sent
// message's result goes back to the waiting sender; a posted one is
// delivered with EMessageDelivery::Posted and its result ignored.
//
// Only processes of the same user are served (checked with SO_PEERCRED on
// every connection); malformed or oversized frames are dropped, and a peer
// that connects without sending is disconnected after a while.
//
// NOTE: the receiver may destroy the endpoint from inside ReceiveMessage.
class CWindowEndpoint
{
public:
    static constexpr int MAX_CONNECTIONS = 32;
    static constexpr int IDLE_TIMEOUT_MS = 5000;

    CWindowEndpoint(std::string caption, IMessageReceiver& receiver);
    ~CWindowEndpoint();
    CWindowEndpoint(const CWindowEndpoint&) = delete;
    CWindowEndpoint& operator=(const CWindowEndpoint&) = delete;

    // Starts listening. False when the socket cannot be made or another
    // window of this user already has the caption.
    bool Listen();
    bool IsListening() const { return m_listener.IsValid(); }
    const std::string& Caption() const { return m_caption; }

    // Whose connections are served; the process's own effective uid unless
    // changed (tests use it to stand for a peer of another user).
    void SetAcceptedUid(uid_t uid) { m_acceptedUid = uid; }

private:
    struct CConnection;

    void OnListenerReadable();
    void OnConnectionReadable(int fd);
    void DropConnection(int fd);
    void Dispatch(CUniqueFd fd, const std::string& frame);

    std::string m_caption;
    IMessageReceiver& m_receiver;
    uid_t m_acceptedUid;
    CUniqueFd m_listener;
    DeferredPtr<QSocketNotifier> m_listenerNotifier;
    std::map<int, std::unique_ptr<CConnection>> m_connections;
    // Expires when the endpoint is destroyed, so a dispatch that called into
    // the receiver can tell whether it may still touch the endpoint.
    std::shared_ptr<int> m_alive;
};
