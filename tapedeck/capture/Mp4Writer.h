#pragma once

#include "media/FfmpegPointers.h"
#include "tapedeck/capture/MediaCounters.h"

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
}

#include <cstdint>
#include <memory>
#include <string>

// The camera recording's file: H.264 (libx264, yuv420p, no B-frames, a key
// frame at least every second) and AAC-LC at 48 kHz in an MP4. Pictures of
// any size and pixel format are converted to the size the file was opened
// with; sound of any format is resampled and cut into the encoder's
// 1024-sample frames. Used by one thread at a time.
class CMp4Writer
{
public:
    static constexpr int FRAMES_PER_SECOND = 15;
    static constexpr int SAMPLE_RATE = 48000;
    static constexpr int AUDIO_BIT_RATE = 96000;
    static constexpr const char* X264_PRESET = "veryfast";

    explicit CMp4Writer(CMediaCounters& counters);
    ~CMp4Writer();
    CMp4Writer(const CMp4Writer&) = delete;
    CMp4Writer& operator=(const CMp4Writer&) = delete;

    // Creates path and writes the header for a width x height picture (cut
    // to even numbers) and 1 or 2 sound channels. An empty result means
    // success; otherwise the text says why, and no file is left behind.
    std::string Open(const std::string& path, int width, int height, int channels);

    // pts in frame intervals (1/15 s); keyFrame forces an IDR picture.
    int WriteVideo(const AVFrame& picture, std::int64_t pts, bool keyFrame);
    // Appends samples of any format to the sound track; the track's time is
    // its sample count.
    int WriteAudio(const AVFrame& sound);
    // Appends count samples of silence (a device clock that ran slow).
    int WriteSilence(std::int64_t count);
    // Leaves out the next count samples that WriteAudio is given (a device
    // clock that ran fast).
    void SkipAudio(std::int64_t count) { m_skipSamples += count; }

    // Samples written or waiting to be encoded.
    std::int64_t AudioSamples() const { return m_audioSamples; }
    // Converts sound to 48 kHz and returns how many samples it gives.
    std::int64_t ResampledCount(const AVFrame& sound) const;

    // Drains the encoders, writes the trailer and closes the file. 0 or a
    // negative FFmpeg error.
    int Finish();
    void Close();

private:
    std::string AddVideoStream(int width, int height);
    std::string AddAudioStream(int channels);
    int EncodeAudioFrames(bool flush);
    int WritePackets(AVCodecContext* encoder, AVStream* stream);
    bool PrepareResampler(const AVFrame& sound);

    CMediaCounters& m_counters;
    AVFormatContext* m_format = nullptr; // owned; freed with its file in Close
    AVStream* m_videoStream = nullptr;
    AVStream* m_audioStream = nullptr;
    CodecContextPtr m_videoEncoder;
    CodecContextPtr m_audioEncoder;
    CMediaCounters::Packet m_packet;
    CMediaCounters::Frame m_picture; // yuv420p at the file's size
    CMediaCounters::Frame m_sound;   // one encoder frame
    ScalerPtr m_scaler;
    SwrContext* m_resampler = nullptr; // owned
    AVChannelLayout m_resamplerInput{};
    int m_resamplerFormat = -1;
    int m_resamplerRate = 0;
    AVAudioFifo* m_fifo = nullptr; // owned
    std::int64_t m_audioSamples = 0;
    std::int64_t m_audioPts = 0;
    std::int64_t m_skipSamples = 0;
    bool m_fileOpen = false;
};
