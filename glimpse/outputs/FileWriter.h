#pragma once

#include "glimpse/outputs/RecordingStore.h"

#include "glimpse/core/Render.h"

#include <cstdio>
#include <string>

// The render that keeps a stream in a new recording file (.qvx): it stores
// every record but the no-change ones, rebased so that the recording starts
// at time 0, and at Close appends the closing key-frame mark, the key-frame
// index and the trailer (RecordingStore). A file that received no record
// stays empty.
//
// Time base: the first record's time, except that 0 means "no base yet":
// records stamped 0 keep the base at 0 and the first later time becomes it.
// The rebased time is written into the shared record (the holder gets the
// changed block), so renders served after the writer see it too.
//
// Receive runs on the source's delivering thread, Init and Close on the
// control's; the control stops the source before it closes its renders, and
// the render lock covers the rest.
class CFileWriter : public CRender
{
public:
    explicit CFileWriter(std::string path, const SRecordingLimits& limits = {});
    ~CFileWriter() override;

    // Creates (or empties) the file; 0 when it is open already or cannot be
    // created (no text: the control reports the failed start).
    int Init() override;
    // -1 without an open file or without a valid record, else 0.
    int Receive(CStreamBuffer* holder) override;
    void Close() override;

private:
    std::string m_path;
    SRecordingLimits m_limits;
    std::FILE* m_file = nullptr;
    CRecordingStore m_store;
    std::uint32_t m_baseMs = 0;
};
