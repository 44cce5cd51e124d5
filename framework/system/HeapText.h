#pragma once

#include "framework/system/MessageTypes.h"

#include <memory>
#include <string>

// A text handed to a window inside a posted message's wParam: the poster
// allocates it, the receiver owns it from the moment the message arrives and
// frees it by taking it back with TakeHeapText. A message that is dropped
// before delivery (its receiver went away) frees its text itself.
inline WPARAM MakeHeapText(std::string text)
{
    return reinterpret_cast<WPARAM>(new std::string(std::move(text)));
}

inline std::unique_ptr<std::string> TakeHeapText(WPARAM wParam)
{
    return std::unique_ptr<std::string>(reinterpret_cast<std::string*>(wParam));
}
