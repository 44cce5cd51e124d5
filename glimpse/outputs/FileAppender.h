#pragma once

#include "glimpse/outputs/RecordingFileRender.h"

#include <string>

// The render that continues an existing recording file: new records go after
// the old data with times that go on from the old duration, and Close writes
// one index over the old and the new key frames.
//
// Init takes the old file over in place: it checks the trailer and the index
// first, then cuts the file back to the end of its data (the old closing
// key-frame mark goes too) and appends from there. The result has the bytes a
// copy through a temporary file would give, no temporary file is needed, and
// a failed check leaves the old file untouched.
//
class CFileAppender : public CRecordingFileRender
{
public:
    explicit CFileAppender(std::string path, const SRecordingLimits& limits = {});

    // 0 when already open or when the take-over fails ("初始化关键帧失败").
    int Init() override;

private:
    bool TakeOver();
    std::uint32_t RecordTime(const StreamRecordHeader& header) override;

    std::uint32_t m_oldDurationMs = 0;
};
