#pragma once

#include <string>
#include <vector>

// Looks at media files the way a user's tools do: ffprobe for the stream
// facts, ffmpeg for a full decode, and the top-level MP4 atoms read directly.

struct ProgramResult
{
    int exitCode = -1;
    std::string output; // standard output, then (when merged) the error output
};

// Runs a program with an argument vector (no shell). mergeErrors sends the
// error output into the captured text.
ProgramResult RunProgram(const std::vector<std::string>& argv, bool mergeErrors = false);

struct VideoFacts
{
    std::string codec;
    std::string pixelFormat;
    int width = 0;
    int height = 0;
    std::string frameRate; // r_frame_rate, e.g. "5/1"
    double startTime = -1;
    double duration = -1;
};
VideoFacts ProbeVideo(const std::string& path);

struct FrameFacts
{
    double time = 0;
    bool keyFrame = false;
};
std::vector<FrameFacts> ProbeFrames(const std::string& path);

// The error output of a full decode; empty when the file decodes cleanly.
std::string DecodeErrors(const std::string& path);

// One MD5 line per decoded frame.
std::string FrameMd5s(const std::string& path);

// The types of the top-level atoms in file order ("ftyp", "moov", ...).
std::vector<std::string> TopLevelAtoms(const std::string& path);
