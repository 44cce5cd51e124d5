#include "framework/system/RemoteWindow.h"

#include "framework/system/IpcFrame.h"
#include "framework/system/IpcSocket.h"

#include <glog/logging.h>

#include <cerrno>
#include <chrono>
#include <sys/socket.h>

namespace {

EIpcResult FromConnect(CIpcSocket::EConnect outcome)
{
    switch (outcome) {
    case CIpcSocket::EConnect::Connected:
        return EIpcResult::Ok;
    case CIpcSocket::EConnect::NotFound:
        return EIpcResult::NotFound;
    case CIpcSocket::EConnect::Refused:
        return EIpcResult::Refused;
    case CIpcSocket::EConnect::TimedOut:
        return EIpcResult::TimedOut;
    case CIpcSocket::EConnect::Failed:
        break;
    }
    return EIpcResult::Failed;
}

std::optional<IpcRequest> BuildRequest(UINT message, WPARAM wParam, LPARAM lParam, bool waitForReply)
{
    IpcRequest request;
    request.Kind = waitForReply ? IpcRequest::EKind::Send : IpcRequest::EKind::Post;
    request.Message = message;
    request.WParam = wParam;
    if (message != WM_COPYDATA) {
        request.LParam = lParam;
        return request;
    }
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (data == nullptr)
        return request;
    request.DwData = data->dwData;
    if (data->cbData > CIpcFrame::MAX_PAYLOAD_BYTES)
        return std::nullopt;
    if (data->cbData != 0 && data->lpData != nullptr)
        request.Payload.assign(static_cast<const char*>(data->lpData), data->cbData);
    return request;
}

} // namespace

const char* IpcResultText(EIpcResult result)
{
    switch (result) {
    case EIpcResult::Ok:
        return "ok";
    case EIpcResult::NotFound:
        return "not found";
    case EIpcResult::Refused:
        return "refused";
    case EIpcResult::TimedOut:
        return "timed out";
    case EIpcResult::TooLarge:
        return "too large";
    case EIpcResult::Invalid:
        return "invalid";
    case EIpcResult::Failed:
        break;
    }
    return "failed";
}

CRemoteWindow::CRemoteWindow(std::string caption) : m_caption(std::move(caption)) {}

std::optional<CRemoteWindow> CRemoteWindow::FindWindow(const std::string& caption)
{
    CUniqueFd probe;
    if (CIpcSocket::Connect(caption, std::chrono::milliseconds(DEFAULT_TIMEOUT_MS), probe) !=
        CIpcSocket::EConnect::Connected)
        return std::nullopt;
    return CRemoteWindow(caption);
}

LRESULT CRemoteWindow::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    LRESULT result = 0;
    if (SendMessageTimeout(message, wParam, lParam, DEFAULT_TIMEOUT_MS, &result) != EIpcResult::Ok)
        return 0;
    return result;
}

EIpcResult CRemoteWindow::SendMessageTimeout(UINT message, WPARAM wParam, LPARAM lParam, int timeoutMs,
                                             LRESULT* result) const
{
    return Deliver(message, wParam, lParam, true, timeoutMs, result);
}

EIpcResult CRemoteWindow::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    if (message == WM_COPYDATA)
        return EIpcResult::Invalid;
    return Deliver(message, wParam, lParam, false, DEFAULT_TIMEOUT_MS, nullptr);
}

EIpcResult CRemoteWindow::Deliver(UINT message, WPARAM wParam, LPARAM lParam, bool waitForReply, int timeoutMs,
                                  LRESULT* result) const
{
    std::optional<IpcRequest> request = BuildRequest(message, wParam, lParam, waitForReply);
    if (!request)
        return EIpcResult::TooLarge;
    std::optional<std::string> frame = CIpcFrame::EncodeRequest(*request);
    if (!frame)
        return EIpcResult::TooLarge;

    const auto timeout = std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    CUniqueFd socket;
    EIpcResult connected = FromConnect(CIpcSocket::Connect(m_caption, timeout, socket));
    if (connected != EIpcResult::Ok)
        return connected;

    // One packet; the socket buffer holds a whole frame, so a successful
    // send has queued all of it even when the receiver is busy.
    ssize_t sent = ::send(socket.Get(), frame->data(), frame->size(), MSG_NOSIGNAL);
    if (sent != static_cast<ssize_t>(frame->size())) {
        LOG(WARNING) << "IPC: sending message " << message << " failed, errno " << errno;
        return EIpcResult::Failed;
    }
    if (!waitForReply)
        return EIpcResult::Ok;

    if (!CIpcSocket::WaitReadable(socket.Get(), deadline))
        return EIpcResult::TimedOut;
    char buffer[CIpcFrame::REPLY_BYTES + 1];
    ssize_t received = ::recv(socket.Get(), buffer, sizeof(buffer), MSG_DONTWAIT);
    if (received == 0)
        return EIpcResult::Refused;
    if (received < 0)
        return EIpcResult::Failed;
    std::optional<IpcReply> reply = CIpcFrame::DecodeReply(std::string_view(buffer, static_cast<size_t>(received)));
    if (!reply)
        return EIpcResult::Failed;
    if (result != nullptr)
        *result = static_cast<LRESULT>(reply->Result);
    return EIpcResult::Ok;
}
