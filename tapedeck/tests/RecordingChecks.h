#pragma once

#include <string>

// Checks a camera recording the way a browser and the clip editor need it:
// H.264 in yuv420p and AAC, the index before the media, no B-frames, a key
// frame at least every second, sound and picture equally long, a clean
// decode. durationSeconds < 0 skips the length check.
void ExpectCameraRecording(const std::string& path, double durationSeconds, double tolerance = 0.4);

// The duration ffprobe reports for the first stream of a kind ("v" or "a").
double StreamDuration(const std::string& path, const std::string& kind);
