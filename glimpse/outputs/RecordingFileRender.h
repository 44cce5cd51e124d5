#pragma once

#include "glimpse/outputs/RecordingStore.h"

#include "glimpse/core/Render.h"
#include "glimpse/core/StreamRecord.h"

#include <cstdint>
#include <cstdio>
#include <string>

// What the two renders that keep a stream in a recording file (.qvx) share:
// the file, the store that writes records, the key-frame index and the
// trailer, and Receive and Close. Receive stores every record but the
// no-change ones, stamped with the time the subclass gives it; a changed time
// is written into the shared record (the holder gets the changed block), so
// renders served later see it too. Close finishes the store (closing mark,
// index, trailer) and closes the file. Opening is the subclass's Init.
//
// Receive runs on the source's delivering thread, Init and Close on the
// control's; the control stops the source before it closes its renders, and
// the render lock covers the rest.
class CRecordingFileRender : public CRender
{
public:
    ~CRecordingFileRender() override;

    // -1 without an open file or without a valid record, else 0.
    int Receive(CStreamBuffer* holder) final;
    void Close() final;

protected:
    CRecordingFileRender(std::string path, const SRecordingLimits& limits);

    // The time the record is stored under; called under the render lock.
    virtual std::uint32_t RecordTime(const StreamRecordHeader& header) = 0;

    std::string m_path;
    SRecordingLimits m_limits;
    std::FILE* m_file = nullptr;
    CRecordingStore m_store;
};
