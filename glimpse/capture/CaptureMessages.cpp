#include "glimpse/capture/CaptureMessages.h"

#include "framework/window/ThreadMessageQueue.h"
#include "framework/window/flarebox/Flarebox.h"

const SCaptureMessages& SCaptureMessages::Get()
{
    static const SCaptureMessages messages{
        RegisterWindowMessage(FLAREBOX_DRAWRECT_NAME), RegisterWindowMessage(FLAREBOX_COPYRECT_NAME),
        RegisterWindowMessage(FLAREBOX_MOUSE_NAME),    RegisterWindowMessage(FLAREBOX_PAUSE_NAME),
        RegisterWindowMessage(FLAREBOX_QUIT_NAME),     RegisterWindowMessage(FLAREBOX_CUSTOM_NAME),
    };
    return messages;
}
