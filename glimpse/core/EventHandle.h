#pragma once

#include "glimpse/core/Render.h"

// A render that turns cursor and custom-event records into events of the
// control: it posts WM_GLIMPSE_MOUSEEVENT or WM_GLIMPSE_CUSTOMEVENT through
// the owner with the holder as wParam and one reference of its own, which the
// owner's post takes over in every case (the receiver releases it after
// firing the event; a post that fails releases it at once). Other records are
// ignored.
class CEventHandle : public CRender
{
public:
    CEventHandle();

    int Init() override;
    void Close() override;
    int Receive(CStreamBuffer* holder) override;
};
