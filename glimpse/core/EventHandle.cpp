#include "glimpse/core/EventHandle.h"

#include "glimpse/core/GlimpseMessages.h"
#include "glimpse/core/GlimpseOwner.h"
#include "glimpse/core/RecordView.h"
#include "glimpse/core/StreamBuffer.h"

CEventHandle::CEventHandle()
{
    m_kind = RENDER_KIND_EVENT_HANDLE;
}

int CEventHandle::Init()
{
    m_running.store(1);
    return 1;
}

void CEventHandle::Close()
{
    m_running.store(0);
}

int CEventHandle::Receive(CStreamBuffer* holder)
{
    IGlimpseOwner* owner = GetOwner();
    if (!holder || !owner)
        return 0;
    const auto block = holder->Record();
    const CRecordView view(block->Bytes());
    std::uint32_t message = 0;
    if (view.CustomEvent())
        message = WM_GLIMPSE_CUSTOMEVENT;
    else if (view.Cursor())
        message = WM_GLIMPSE_MOUSEEVENT;
    else
        return 0;
    holder->AddRef();
    owner->PostToControl(message, holder->AsPosted(), 0, &CStreamBuffer::ReleasePosted);
    return 0;
}
