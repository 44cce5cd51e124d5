#include "glimpse/core/tests/support/ScriptSource.h"

#include "glimpse/core/StreamBuffer.h"

int ScriptSource::Start()
{
    SetStateBits(SOURCE_STATE_STARTED);
    return 1;
}

void ScriptSource::Stop()
{
    ClearStateBits(SOURCE_STATE_STARTED);
}

int ScriptSource::Init()
{
    SetStateBits(SOURCE_STATE_INITIALISED);
    return 1;
}

void ScriptSource::Close()
{
    ClearStateBits(SOURCE_STATE_INITIALISED | SOURCE_STATE_STARTED);
}

void ScriptSource::FeedBack()
{
    ++m_feedBacks;
}

void ScriptSource::SetFeedBackChanged()
{
    ++m_elections;
    CSource::SetFeedBackChanged();
}

void ScriptSource::RequestKeyFrame()
{
    ++m_keyFrameRequests;
}

void ScriptSource::DeliverRecord(const std::vector<std::uint8_t>& record)
{
    Deliver(CStreamBuffer::Create(record));
}

void ScriptSource::DeliverAll(const std::vector<std::vector<std::uint8_t>>& records)
{
    for (const auto& record : records)
        DeliverRecord(record);
}
