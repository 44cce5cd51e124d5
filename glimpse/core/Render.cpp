#include "glimpse/core/Render.h"

#include "glimpse/core/GlimpseOwner.h"

void CRender::SetSource(CSource* source)
{
    m_source.store(source);
}

int CRender::Receive(CStreamBuffer*)
{
    return 0;
}

int CRender::IsActive()
{
    return m_running.load();
}

void CRender::SetFeedBack(std::uint8_t flag)
{
    m_isFeedback.store(flag != 0);
}

void CRender::SetOwner(IGlimpseOwner* owner)
{
    m_owner.store(owner);
}

void CRender::SetLastError(std::string_view text)
{
    if (IGlimpseOwner* owner = m_owner.load())
        owner->SetLastError(text);
}
