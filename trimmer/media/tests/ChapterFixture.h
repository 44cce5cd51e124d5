#pragma once

#include <map>
#include <string>

// Recordings as the recorders write them (a key frame at every whole second,
// no B-frames), made with ffmpeg into folder: "screen.mp4" (video only) and
// "video.mp4" (video and AAC audio), each the given seconds long. False with
// the tool's output in *error when ffmpeg fails.
bool MakeTestRecordings(const std::string& folder, int seconds, std::string* error);

// A camera-like recording into file: H.264 of the given size ("WxH") with a
// key frame at every whole second and no B-frames, and AAC audio.
bool MakeCameraRecording(const std::string& file, int seconds, const std::string& size, std::string* error);

// Every entry below root by its relative path: a file's bytes, a link's
// target after "->", a folder as "<folder>".
std::map<std::string, std::string> TreeContents(const std::string& root);

// A tool that fails: a shell script writing to standard error and exiting 1.
std::string WriteFailingTool(const std::string& path);
