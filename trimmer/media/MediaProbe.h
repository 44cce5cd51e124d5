#pragma once

#include <string>

// What libavformat reads of a recording: its length and which kinds of
// streams it has.
struct MediaInfo
{
    bool Opened = false;
    double DurationSeconds = 0.0;
    bool HasVideo = false;
    bool HasAudio = false;
};

class CMediaProbe
{
public:
    static MediaInfo Probe(const std::string& path);
};
