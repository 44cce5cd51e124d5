#pragma once

#include <string>

// Rewrites an MP4 file so that its index (the "moov" atom) comes before the
// media data, which lets a player start while the file is still downloading.
// The chunk offsets inside the index are moved by the index's size.
//
// Returns 0 when output was written, 1 when the file does not end with a
// "moov" atom (nothing written; the caller keeps input as it is), -1 on any
// error (a read or write failure, a compressed index, an index whose tables
// run past its end, or chunk offsets that would no longer fit 32 bits). A
// failed run leaves no partial output behind. Progress goes to the standard
// output.
int fast_start(const std::string& outputPath, const std::string& inputPath);
