#pragma once

#include "glimpse/swf/ISwfSoundStream.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Streaming MP3 sound for a movie: the MPEG layer III frames of one file,
// handed out a few a movie frame so that the sound keeps pace with the
// pictures. Timing is in whole milliseconds: an MP3 frame counts 26 ms, a
// movie frame 1000 / rate; the samples that one block carries beyond its
// movie frame become the next block's seek samples.
class SwfMp3Stream : public ISwfSoundStream
{
public:
    static constexpr int MP3_FRAME_MS = 26;

    struct FrameInfo
    {
        size_t length = 0;
        int samplesPerFrame = 0;
        int sampleRate = 0;
        bool stereo = false;
    };

    // Reads every frame of the file; a file that cannot be read or holds no
    // frame gives an empty stream.
    SwfMp3Stream(const std::string& path, int movieFrameRate);

    void Rewind(int startPosition) override;
    void WriteHead(std::vector<std::unique_ptr<SwfTag>>& tags) override;
    void WriteBlock(std::vector<std::unique_ptr<SwfTag>>& tags) override;

    // The first frame of a file, without reading all of it.
    static std::optional<FrameInfo> ProbeFile(const std::string& path);
    // The first frame header at or after offset in data whose whole frame
    // lies inside data; its offset goes to *at.
    static std::optional<FrameInfo> FindFrame(const std::vector<uint8_t>& data, size_t offset, size_t* at);

    size_t FrameCount() const { return m_frames.size(); }
    int SampleRate() const { return m_sampleRate; }
    int SamplesPerFrame() const { return m_samplesPerFrame; }
    bool IsStereo() const { return m_stereo; }
    bool IsFinished() const { return m_finished; }

private:
    int FrameTimeMs() const { return 1000 / m_frameRate; }

    int m_frameRate;
    std::vector<std::vector<uint8_t>> m_frames;
    int m_sampleRate = 0;
    bool m_stereo = false;
    int m_samplesPerFrame = 0;
    size_t m_position = 0;
    size_t m_startIndex = 0;
    int m_blocksWritten = 0;
    int m_seekSamples = 0;
    bool m_finished = true;
};
