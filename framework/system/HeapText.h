#pragma once

#include "framework/system/MessageTypes.h"

#include <memory>
#include <string>

// A text handed to a window inside a posted message's wParam. The poster
// allocates it with MakeHeapText and posts it with FreeHeapText as the
// message's payload deleter:
//
//     PostMessage(hwnd, WM_..., MakeHeapText(name), 0, FreeHeapText);
//
// Until the message reaches the window the queue owns the text: it frees it
// when it drops the message (the window is gone when it is posted or before
// it is delivered, or the queue ends with the application). From the moment
// the message reaches the window its handler owns the text and frees it by
// taking it back with TakeHeapText, in one place. A service that hands such
// a text to an IMessageReceiver (the foreground watcher) names the message
// to the window's receiver with SetPayloadDeleter(message, FreeHeapText).
inline WPARAM MakeHeapText(std::string text)
{
    return reinterpret_cast<WPARAM>(new std::string(std::move(text)));
}

inline std::unique_ptr<std::string> TakeHeapText(WPARAM wParam)
{
    return std::unique_ptr<std::string>(reinterpret_cast<std::string*>(wParam));
}

// The payload deleter of a message whose wParam is a heap text.
inline void FreeHeapText(WPARAM wParam, LPARAM /*lParam*/)
{
    TakeHeapText(wParam);
}
