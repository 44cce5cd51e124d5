#pragma once

#include "framework/system/MessageTypes.h"

#include <cstddef>
#include <string>
#include <vector>

// Sends one slide-show message to the recorder's hidden window: the text,
// trimmed of spaces, as GB18030 in a zero-filled buffer of at least 255
// bytes, by WM_COPYDATA with dwData COPYDATA_PPT_MESSAGE and cbData = the
// text's bytes + the NUL. A text of up to 254 bytes gives the same bytes as
// ever; a longer one (a long presentation path, a title of four-byte
// characters) goes whole in a buffer sized to fit. An empty text, a missing
// window or a failed send leave no trace; the send waits at most
// SEND_TIMEOUT_MS, so a hung recorder cannot freeze the slide show.
class CSlideShowSender
{
public:
    static constexpr std::size_t BUFFER_BYTES = 255;
    static constexpr int SEND_TIMEOUT_MS = 3000;

    // senderHandle goes as wParam (the add-in's hidden form).
    static void Send(const std::string& text, WPARAM senderHandle);

    // The buffer a text is sent from, and its cbData; an empty buffer for a
    // text that sends nothing.
    static std::vector<char> Buffer(const std::string& text, DWORD* byteCount);
};
