#pragma once

#include "framework/system/DeferredDelete.h"
#include "framework/system/MessageReceiver.h"
#include "framework/system/UniqueFd.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <sys/types.h>
#include <utility>

class QTimer;
struct IpcRequest;

// Makes a top-level window findable by its caption from other programs of
// the suite and hands their messages to the window. Lives on the window's
// GUI thread: it listens through a QSocketNotifier, and every message reaches
// the receiver on that thread, one at a time, like a local message. A sent
// message's result goes back to the waiting sender; a posted one is
// delivered with EMessageDelivery::Posted and its result ignored.
//
// The window declares the messages it takes from other programs (Accept);
// everything else is refused before it reaches the receiver, and a refused
// send is answered by closing the connection. A message whose wParam or
// lParam is a pointer inside the program (WM_GETTEXT, WM_SETTEXT, WM_NOTIFY,
// the owner-draw and window-position records, a private message carrying a
// heap record, ...) can never be accepted: a number from another program
// must never be used as an address here. WM_COPYDATA is the one message
// whose record crosses: its bytes are rebuilt on this side.
//
// Only processes of the same user are served (checked with SO_PEERCRED on
// every connection); malformed or oversized frames are dropped; a peer must
// deliver its frame within FRAME_DEADLINE_MS of connecting, and when every
// slot is taken the oldest waiting connection makes room, so idle peers
// cannot starve the window.
//
// NOTE: the receiver may destroy the endpoint from inside ReceiveMessage.
class CWindowEndpoint
{
public:
    // Connections that have not delivered their frame yet, at most; fewer
    // when the process's file limit is low (a quarter of it).
    static constexpr int MAX_CONNECTIONS = 256;
    static constexpr int MIN_CONNECTIONS = 8;
    // How long a connection may take to deliver its one frame.
    static constexpr int FRAME_DEADLINE_MS = 2000;
    // Connections taken from the listener's queue before other events run.
    static constexpr int MAX_ACCEPTS_PER_WAKE = 64;
    // Refusals are logged once per sender and message, for this many pairs;
    // beyond that they are only counted.
    static constexpr std::size_t MAX_LOGGED_REFUSALS = 256;

    // A check of the parameters of an accepted plain message, for messages
    // whose parameters must be of a certain kind (WM_COMMAND's lParam names a
    // window: zero or a child of the receiving window; see
    // CRemoteMessageChecks). False refuses the message. Runs on the
    // endpoint's thread, before the receiver.
    using ParamCheck = std::function<bool(WPARAM wParam, LPARAM lParam)>;

    CWindowEndpoint(std::string caption, IMessageReceiver& receiver);
    ~CWindowEndpoint();
    CWindowEndpoint(const CWindowEndpoint&) = delete;
    CWindowEndpoint& operator=(const CWindowEndpoint&) = delete;

    // Lets other programs send or post message to the window, when check (if
    // any) passes. False, with an ERROR line, for a message whose parameters
    // are pointers inside the program: the framework's own (IsPointerMessage)
    // and those declared with DeclarePointerMessage.
    bool Accept(UINT message, ParamCheck check = {});

    // Marks a private message of the program whose wParam or lParam is a
    // pointer (a heap record the receiver frees, an object): it can never be
    // accepted, and Accept refuses it. False when it is accepted already.
    bool DeclarePointerMessage(UINT message);

    // Whether message is one of the window layer's messages whose wParam or
    // lParam is a pointer (or a reflected or layer-private message). Such a
    // message never crosses programs. WM_COPYDATA is not one of them: its
    // record is rebuilt on the receiving side.
    static bool IsPointerMessage(UINT message);

    // Whether a message from another program with these parameters would be
    // handed to the receiver.
    bool Accepts(UINT message, WPARAM wParam, LPARAM lParam) const;

    // Starts listening. False when the socket cannot be made or another
    // window of this user already has the caption.
    bool Listen();
    bool IsListening() const { return m_listener.IsValid(); }
    const std::string& Caption() const { return m_caption; }

    // Whose connections are served; the process's own effective uid unless
    // changed (tests use it to stand for a peer of another user).
    void SetAcceptedUid(uid_t uid) { m_acceptedUid = uid; }

    // How many connections may wait for their frame at once (fixed by
    // Listen from the file limit).
    int ConnectionSlots() const { return m_slots; }
    // Messages from other programs that were refused, since the start.
    std::uint64_t RefusedCount() const { return m_refusedCount; }

private:
    struct CConnection;

    void OnListenerReadable();
    void OnConnectionReadable(int fd);
    enum class EFrameRead
    {
        Frame,  // frame holds the connection's frame
        NotYet, // nothing has arrived yet
        Nothing // closed, failed or oversized: the connection goes
    };
    EFrameRead ReadFrame(int fd, std::string& frame);
    void DropConnection(int fd);
    // The deadline of a connection: served if its frame came meanwhile, else dropped.
    void OnConnectionDeadline(int fd);
    bool DropOldestConnection();
    void PauseListener();
    void Dispatch(CUniqueFd fd, pid_t sender, const std::string& frame);
    void Refuse(const IpcRequest& request, pid_t sender, const char* reason);

    std::string m_caption;
    IMessageReceiver& m_receiver;
    uid_t m_acceptedUid;
    int m_slots = MIN_CONNECTIONS;
    CUniqueFd m_listener;
    DeferredPtr<QSocketNotifier> m_listenerNotifier;
    DeferredPtr<QTimer> m_listenerPause;
    std::map<int, std::unique_ptr<CConnection>> m_connections;
    std::string m_frameBuffer; // reused by every ReadFrame
    std::uint64_t m_acceptSequence = 0;
    std::map<UINT, ParamCheck> m_accepted;
    std::set<UINT> m_pointerMessages;
    std::set<std::pair<pid_t, UINT>> m_loggedRefusals;
    bool m_refusalLogFull = false;
    std::uint64_t m_refusedCount = 0;
    // Expires when the endpoint is destroyed, so a dispatch that called into
    // the receiver can tell whether it may still touch the endpoint.
    std::shared_ptr<int> m_alive;
};
