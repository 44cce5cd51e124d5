#include "glimpse/tests/FakeNodes.h"

#include "glimpse/core/StreamBuffer.h"

#include "framework/window/Messages.h"

int FakeSource::Start()
{
    if (m_script.startResult != 0)
        SetStateBits(SOURCE_STATE_STARTED);
    return m_script.startResult;
}

void FakeSource::Stop()
{
    ClearStateBits(SOURCE_STATE_STARTED | SOURCE_STATE_PAUSED);
}

int FakeSource::Init()
{
    if (!m_script.initError.empty())
        SetLastError(m_script.initError);
    if (m_script.initSucceeds || m_script.initialisedOnFailure)
        SetStateBits(SOURCE_STATE_INITIALISED);
    return m_script.initSucceeds ? 1 : 0;
}

void FakeSource::Close()
{
    if (m_script.onClose)
        m_script.onClose();
    ClearStateBits(SOURCE_STATE_INITIALISED | SOURCE_STATE_STARTED | SOURCE_STATE_PAUSED);
}

int FakeSource::Pause()
{
    if (m_script.pauseResult != 0)
        SetStateBits(SOURCE_STATE_PAUSED);
    return m_script.pauseResult;
}

int FakeSource::Resume()
{
    ClearStateBits(SOURCE_STATE_PAUSED);
    return m_script.pauseResult;
}

void FakeSource::AddCustomEvent(std::int32_t type, std::string_view text)
{
    std::lock_guard lock(m_lock);
    m_customEvents.emplace_back(type, std::string(text));
}

void FakeSource::SetFeedBackChanged()
{
    ++m_elections;
    CSource::SetFeedBackChanged();
}

void FakeSource::RequestKeyFrame()
{
    ++m_keyFrameRequests;
}

int FakeSource::PlaySection(std::int32_t, std::int32_t)
{
    return m_script.playSectionResult;
}

void FakeSource::DeliverRecord(const std::vector<std::uint8_t>& record)
{
    Deliver(CStreamBuffer::Create(record));
}

std::vector<std::pair<std::int32_t, std::string>> FakeSource::CustomEvents() const
{
    std::lock_guard lock(m_lock);
    return m_customEvents;
}

int FakeRender::Init()
{
    ++m_inits;
    if (!m_initSucceeds) {
        SetLastError(INIT_ERROR);
        return 0;
    }
    return CollectRender::Init();
}

void FakeRender::Close()
{
    ++m_closes;
    CollectRender::Close();
}

FakeDisplayer::FakeDisplayer(bool attached, CWnd* controlWindow) : m_attached(attached), m_controlWindow(controlWindow)
{
    m_kind = RENDER_KIND_DISPLAYER;
}

FakeDisplayer::~FakeDisplayer() = default;

int FakeDisplayer::Init()
{
    m_window = std::make_unique<CProbeWnd>();
    const bool created = m_attached && m_controlWindow != nullptr
                             ? m_window->CreateChild(*m_controlWindow, 0, 0, 10, 10)
                             : m_window->CreateTop(0, 0, 10, 10, WS_POPUP);
    if (!created) {
        m_window.reset();
        return 0;
    }
    return FakeRender::Init();
}

void FakeDisplayer::Close()
{
    m_window.reset();
    FakeRender::Close();
}

std::vector<CProbeWnd::Received> FakeDisplayer::Received() const
{
    return m_window ? m_window->m_received : std::vector<CProbeWnd::Received>{};
}
