#pragma once

#include "media/FfmpegPointers.h"

#include <atomic>
#include <string>
#include <utility>
#include <vector>

// Which libavdevice input the recorder captures: the format name, the URL
// (a display for "x11grab", a filter graph for "lavfi") and the format's
// options.
struct CaptureSource
{
    std::string format;
    std::string url;
    std::vector<std::pair<std::string, std::string>> options;
};

// The opened capture input: the demuxer and the decoder of its first video
// stream. Everything is released when the object goes away or on Close.
class CCaptureInput
{
public:
    // 0 opened; -1 with the failure printed and logged, nothing left open.
    // stopFlag, when set, interrupts a blocking read.
    int Open(const CaptureSource& source, const std::atomic<bool>* stopFlag);
    void Close();

    // av_read_frame's result.
    int ReadPacket(AVPacket* packet);
    bool IsVideoPacket(const AVPacket* packet) const { return packet->stream_index == m_videoIndex; }
    AVCodecContext* Decoder() const { return m_decoder.get(); }
    AVFormatContext* Format() const { return m_format.get(); }
    AVStream* VideoStream() const;

private:
    InputFormatPtr m_format;
    CodecContextPtr m_decoder;
    int m_videoIndex = -1;
};
