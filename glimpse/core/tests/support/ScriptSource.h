#pragma once

#include "glimpse/core/Source.h"

#include <atomic>
#include <cstdint>
#include <vector>

// A source for tests that delivers the records it is given, on the calling
// thread, and counts the calls its renders make on it.
class ScriptSource : public CSource
{
public:
    int Start() override;
    void Stop() override;
    int Init() override;
    void Close() override;
    void FeedBack() override;
    void SetFeedBackChanged() override;
    void RequestKeyFrame() override;

    // Delivers a new holder (count 1, owning a copy of record).
    void DeliverRecord(const std::vector<std::uint8_t>& record);
    void DeliverAll(const std::vector<std::vector<std::uint8_t>>& records);

    int FeedBackCount() const { return m_feedBacks.load(); }
    int SetFeedBackChangedCount() const { return m_elections.load(); }
    int RequestKeyFrameCount() const { return m_keyFrameRequests.load(); }

private:
    std::atomic<int> m_feedBacks{0};
    std::atomic<int> m_elections{0};
    std::atomic<int> m_keyFrameRequests{0};
};
