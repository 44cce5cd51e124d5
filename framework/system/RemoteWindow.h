#pragma once

#include "framework/system/MessageTypes.h"

#include <optional>
#include <string>

// What became of a message to another program's window.
enum class EIpcResult
{
    Ok,
    NotFound, // no window of this user has the caption
    Refused,  // the listener belongs to another user, or the window does not take this message from others
    TimedOut, // the receiver did not answer in time
    TooLarge, // the WM_COPYDATA payload is over the limit
    Invalid,  // the message cannot cross programs (e.g. posting WM_COPYDATA)
    Failed,   // the socket failed
};

const char* IpcResultText(EIpcResult result);

// A top-level window of another program of the suite (or of this one),
// addressed by its caption. FindWindow probes whether such a window listens
// now; SendMessage and PostMessage then deliver to it. WM_COPYDATA carries
// the COPYDATASTRUCT that lParam points to (dwData, cbData and the bytes);
// every other message carries wParam and lParam as plain numbers, since a
// pointer means nothing in another process. The receiving window takes only
// the messages on its accept list (CWindowEndpoint::Accept); a send of any
// other message gives Refused, a post of one is dropped there.
class CRemoteWindow
{
public:
    static constexpr int DEFAULT_TIMEOUT_MS = 5000;

    explicit CRemoteWindow(std::string caption);

    // The window captioned exactly caption (UTF-8, blanks count), or nothing
    // at once when no window of this user has it.
    static std::optional<CRemoteWindow> FindWindow(const std::string& caption);

    const std::string& Caption() const { return m_caption; }

    // Delivers the message and waits for the receiver's result; 0 when it
    // cannot be delivered or the receiver does not answer within
    // DEFAULT_TIMEOUT_MS, so a hung receiver cannot hang the sender.
    LRESULT SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const;

    // SendMessage with a chosen time-out and the reason of a failure.
    EIpcResult SendMessageTimeout(UINT message, WPARAM wParam, LPARAM lParam, int timeoutMs, LRESULT* result) const;

    // Queues the message for the receiver and returns without waiting.
    // WM_COPYDATA cannot be posted (its bytes belong to the sender only for
    // the duration of a send) and gives Invalid.
    EIpcResult PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const;

private:
    EIpcResult Deliver(UINT message, WPARAM wParam, LPARAM lParam, bool waitForReply, int timeoutMs,
                       LRESULT* result) const;

    std::string m_caption;
};
