#pragma once

#include "media/FfmpegPointers.h"

#include <string>

// The H.264 encoder and the fragmented MP4 file it writes (CFragmentedMp4:
// playable up to about its last second at any moment). The encoder works in a time
// base of one frame interval; packets are rescaled to the stream's time base
// that the muxer chose when the header was written.
class CVideoOutput
{
public:
    static constexpr int FRAMES_PER_SECOND = 5;
    static constexpr int GOP_SIZE = 5;
    static constexpr int BIT_RATE = 400000;
    static constexpr float QCOMPRESS = 0.6f;
    static constexpr int QMIN = 10;
    static constexpr int QMAX = 30;
    static constexpr int MAX_QDIFF = 4;

    CVideoOutput() = default;
    ~CVideoOutput();
    CVideoOutput(const CVideoOutput&) = delete;
    CVideoOutput& operator=(const CVideoOutput&) = delete;

    // Creates path and writes the MP4 header for a width x height picture
    // (both already even). The metadata of the input is copied without
    // overwriting. 0 ready; -1 with the failure printed and logged, nothing
    // left open and no file left behind.
    int Open(const std::string& path, int width, int height, const AVDictionary* streamMetadata,
             const AVDictionary* formatMetadata);

    // Encodes one frame (pts in frame intervals, pict_type asks for a key
    // frame) and writes what the encoder gives back. A negative FFmpeg error
    // when the encoder or the file refused it.
    int EncodeFrame(const AVFrame* frame);

    // Drains a delayed encoder into the file. 0 or a negative FFmpeg error.
    int FlushEncoder();

    // Writes the trailer and closes the file. 0 or a negative FFmpeg error.
    int Finish();

    // Closes everything without a trailer (used after a failed start).
    void Close();

    AVCodecContext* Encoder() const { return m_encoder.get(); }

private:
    int WritePackets();

    AVFormatContext* m_format = nullptr; // owned; freed with its file in Close
    AVStream* m_stream = nullptr;        // owned by m_format
    CodecContextPtr m_encoder;
    PacketPtr m_packet;
    std::string m_path;
    bool m_fileOpen = false;
};
