#pragma once

#include "glimpse/outputs/RecordingStore.h"

#include "glimpse/core/Render.h"

#include <cstdio>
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
// Threads as for CFileWriter.
class CFileAppender : public CRender
{
public:
    explicit CFileAppender(std::string path, const SRecordingLimits& limits = {});
    ~CFileAppender() override;

    // 0 when already open or when the take-over fails ("初始化关键帧失败").
    int Init() override;
    // -1 without an open file or without a valid record, else 0.
    int Receive(CStreamBuffer* holder) override;
    void Close() override;

private:
    bool TakeOver();

    std::string m_path;
    SRecordingLimits m_limits;
    std::FILE* m_file = nullptr;
    CRecordingStore m_store;
    std::uint32_t m_oldDurationMs = 0;
};
