#pragma once

#include <cstdint>
#include <cstdio>

// Reads count bytes at position of an open file into buffer, for the
// recording file's readers. Returns 0 only when all count bytes were copied;
// 1 when an argument is null or negative, the file cannot be positioned, the
// position lies at or after the end of the file, or the file ends before
// count bytes were read (the bytes read so far are in buffer). Failures are
// told to the diagnostic log.
int ReadFileAt(void* buffer, std::FILE* file, std::int64_t position, std::int64_t count);
