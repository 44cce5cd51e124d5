#include "slidewire/SlideShowSender.h"

#include "framework/system/RemoteWindow.h"
#include "slideshow/SlideMessage.h"

#include <algorithm>
#include <optional>

std::vector<char> CSlideShowSender::Buffer(const std::string& text, DWORD* byteCount)
{
    *byteCount = 0;
    std::optional<std::string> payload = SlideMessage::EncodeWholePayload(text);
    if (!payload)
        return {};
    std::vector<char> buffer(std::max(BUFFER_BYTES, payload->size()), '\0');
    std::copy(payload->begin(), payload->end(), buffer.begin());
    *byteCount = static_cast<DWORD>(payload->size());
    return buffer;
}

void CSlideShowSender::Send(const std::string& text, WPARAM senderHandle)
{
    DWORD byteCount = 0;
    std::vector<char> buffer = Buffer(text, &byteCount);
    if (buffer.empty())
        return;
    std::optional<CRemoteWindow> receiver = CRemoteWindow::FindWindow(SlideMessage::RECEIVER_CAPTION);
    if (!receiver)
        return;
    COPYDATASTRUCT data;
    data.dwData = SlideMessage::COPYDATA_PPT_MESSAGE;
    data.cbData = byteCount;
    data.lpData = buffer.data();
    LRESULT ignored = 0;
    receiver->SendMessageTimeout(WM_COPYDATA, senderHandle, reinterpret_cast<LPARAM>(&data), SEND_TIMEOUT_MS, &ignored);
}
