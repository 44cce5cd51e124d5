#pragma once

#include "framework/system/AtomicFile.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Writes a file in pieces and replaces the target only when the whole content
// is there: the pieces go to a temporary file in the target's folder, and
// Commit flushes it to the disk and renames it over the target. Until then
// an existing file of that name is untouched; a writer destroyed without a
// successful Commit removes its temporary file. CAtomicFile::Save is the
// one-piece form.
class CAtomicFileWriter
{
public:
    // Creates the temporary file; IsOpen tells whether that worked. Modes as
    // for CAtomicFile::Save.
    explicit CAtomicFileWriter(std::string path, CAtomicFile::Mode mode = CAtomicFile::Mode::Normal);
    ~CAtomicFileWriter();
    CAtomicFileWriter(const CAtomicFileWriter&) = delete;
    CAtomicFileWriter& operator=(const CAtomicFileWriter&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    // Appends bytes; false, and every later call false, once a write failed.
    bool Write(std::span<const std::uint8_t> bytes);
    bool Write(std::string_view bytes);
    // Flushes, closes and renames the temporary file over the target; false
    // (and the temporary removed) when any step of the writer failed.
    bool Commit();
    // Flushes and closes the temporary file and hands it to the caller, who
    // then commits or discards it through CAtomicFile; empty on failure.
    std::string Detach();

private:
    // Flushes and closes the file; false when that or an earlier write failed.
    bool Finish();
    void Discard();
    bool FlushBuffer();
    bool WriteThrough(std::string_view bytes);

    const std::string m_path;
    std::string m_temporaryPath;
    int m_fd = -1;
    bool m_failed = false;
    std::vector<char> m_buffer;
};
