#pragma once

#include "glimpse/outputs/RecordingFileRender.h"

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
class CFileWriter : public CRecordingFileRender
{
public:
    explicit CFileWriter(std::string path, const SRecordingLimits& limits = {});

    // Creates (or empties) the file; 0 when it is open already or cannot be
    // created (no text: the control reports the failed start).
    int Init() override;

private:
    std::uint32_t RecordTime(const StreamRecordHeader& header) override;

    std::uint32_t m_baseMs = 0;
};
