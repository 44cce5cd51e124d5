#include "glimpse/core/Source.h"

#include "glimpse/core/AutoLock.h"
#include "glimpse/core/GlimpseOwner.h"
#include "glimpse/core/Render.h"
#include "glimpse/core/StreamBuffer.h"

#include <algorithm>

int CSource::Pause()
{
    return 0;
}

int CSource::Resume()
{
    return 0;
}

void CSource::AddCustomEvent(std::int32_t, std::string_view) {}

void CSource::ShowSelectDialog() {}

void CSource::FeedBack() {}

std::int32_t CSource::GetTotalLength()
{
    return 0;
}

std::int32_t CSource::GetPosition()
{
    return 0;
}

void CSource::SetPosition(std::int32_t) {}

void CSource::SetRate(float) {}

float CSource::GetRate()
{
    return 1.0f;
}

void CSource::RequestKeyFrame() {}

int CSource::PlaySection(std::int32_t, std::int32_t)
{
    return 0;
}

void CSource::AddRender(CRender* render)
{
    if (!render)
        return;
    CAutoLock lock(&m_listLock);
    if (std::find(m_renders.begin(), m_renders.end(), render) != m_renders.end())
        return;
    render->SetSource(this);
    render->SetOwner(GetOwner());
    m_renders.push_back(render);
}

void CSource::RemoveRender(CRender* render)
{
    CAutoLock lock(&m_listLock);
    const auto found = std::find(m_renders.begin(), m_renders.end(), render);
    if (found == m_renders.end())
        return;
    render->SetSource(nullptr);
    render->SetOwner(nullptr);
    m_renders.erase(found);
}

int CSource::GetRenderCount()
{
    CAutoLock lock(&m_listLock);
    return static_cast<int>(m_renders.size());
}

void CSource::Deliver(CStreamBufferRef holder)
{
    if (!holder)
        return;
    CAutoLock lock(&m_listLock);
    // By index: a Receive that changes the list on this thread (the lock is
    // recursive) must not leave the walk on a stale iterator.
    for (std::size_t i = 0; i < m_renders.size(); ++i) {
        CRender* render = m_renders[i];
        if (render->Running() != 0)
            render->Receive(holder.Get());
    }
    holder.Reset();
}

// The election of the one render that paces this source. It never calls
// SetFeedBack with 0: a render drops its own flag when it can no longer pace.
void CSource::SetFeedBackChanged()
{
    CAutoLock lock(&m_listLock);
    bool anyActive = false;
    int wanting = 0;
    int feedback = 0;
    CRender* firstWanting = nullptr;
    for (CRender* render : m_renders) {
        if (render->WantsFeedback()) {
            ++wanting;
            if (!firstWanting)
                firstWanting = render;
        }
        if (render->IsFeedback())
            ++feedback;
        if (render->IsActive())
            anyActive = true;
    }
    m_anyRenderActive.store(anyActive);
    if (m_feedbackElected.load()) {
        if (wanting == 0) {
            m_feedbackElected.store(false);
        } else if (feedback == 0) {
            m_feedbackElected.store(false);
            firstWanting->SetFeedBack(1);
            m_feedbackElected.store(true);
        }
        return;
    }
    if (feedback > 0) {
        m_feedbackElected.store(true);
    } else if (wanting > 0) {
        firstWanting->SetFeedBack(1);
        m_feedbackElected.store(true);
    }
}

void CSource::SetLastError(std::string_view text)
{
    if (IGlimpseOwner* owner = m_owner.load())
        owner->SetLastError(text);
}

bool CSource::CanInit()
{
    if ((State() & SOURCE_STATE_INITIALISED) == 0)
        return true;
    SetLastError("已经初始化");
    return false;
}

bool CSource::CanStart()
{
    if ((State() & SOURCE_STATE_INITIALISED) == 0) {
        SetLastError("没有初始化");
        return false;
    }
    if ((State() & SOURCE_STATE_STARTED) != 0) {
        SetLastError("已经启动");
        return false;
    }
    return true;
}
