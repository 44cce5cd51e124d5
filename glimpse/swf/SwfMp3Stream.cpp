#include "glimpse/swf/SwfMp3Stream.h"

#include "glimpse/swf/SwfSoundTags.h"

#include <fstream>
#include <iterator>

namespace {

constexpr int BITRATES_V1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
constexpr int BITRATES_V2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
constexpr int SAMPLE_RATES_V1[4] = {44100, 48000, 32000, 0};
// How far ProbeFile looks for the first frame.
constexpr size_t PROBE_BYTES = 64 * 1024;

std::vector<uint8_t> ReadFile(const std::string& path, size_t limit)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::vector<uint8_t> data;
    char buffer[65536];
    while (data.size() < limit && in.read(buffer, sizeof buffer).gcount() > 0) {
        const size_t count = std::min<size_t>(static_cast<size_t>(in.gcount()), limit - data.size());
        data.insert(data.end(), buffer, buffer + count);
    }
    return data;
}

uint8_t RateCode(int sampleRate)
{
    switch (sampleRate) {
    case 5512:
        return 0;
    case 11025:
        return 1;
    case 22050:
        return 2;
    case 44100:
        return 3;
    default:
        return 0;
    }
}

} // namespace

std::optional<SwfMp3Stream::FrameInfo> SwfMp3Stream::FindFrame(const std::vector<uint8_t>& data, size_t offset,
                                                               size_t* at)
{
    for (size_t i = offset; i + 4 <= data.size(); ++i) {
        if (data[i] != 0xFF || data[i + 1] <= 0xDF)
            continue;
        const int version = (data[i + 1] >> 3) & 3; // 0 MPEG-2.5, 2 MPEG-2, 3 MPEG-1
        const int layer = (data[i + 1] >> 1) & 3;   // 1 layer III
        if (version == 1 || layer != 1)
            continue;
        const int bitrateIndex = data[i + 2] >> 4;
        const int rateIndex = (data[i + 2] >> 2) & 3;
        const bool padding = (data[i + 2] >> 1) & 1;
        int sampleRate = SAMPLE_RATES_V1[rateIndex];
        if (version == 2)
            sampleRate /= 2;
        else if (version == 0)
            sampleRate /= 4;
        const int bitrate = (version == 3 ? BITRATES_V1 : BITRATES_V2)[bitrateIndex] * 1000;
        if (sampleRate == 0 || bitrate == 0)
            continue;
        FrameInfo info;
        info.length = static_cast<size_t>((version == 3 ? 144 : 72) * bitrate / sampleRate + (padding ? 1 : 0));
        info.samplesPerFrame = version == 3 ? 1152 : 576;
        info.sampleRate = sampleRate;
        info.stereo = (data[i + 3] >> 6) != 3;
        if (info.length > data.size() - i)
            return std::nullopt; // the frame runs past the end of the data
        *at = i;
        return info;
    }
    return std::nullopt;
}

std::optional<SwfMp3Stream::FrameInfo> SwfMp3Stream::ProbeFile(const std::string& path)
{
    const std::vector<uint8_t> data = ReadFile(path, PROBE_BYTES);
    size_t at = 0;
    return FindFrame(data, 0, &at);
}

SwfMp3Stream::SwfMp3Stream(const std::string& path, int movieFrameRate)
    : m_frameRate(movieFrameRate > 0 ? movieFrameRate : 1)
{
    const std::vector<uint8_t> data = ReadFile(path, SIZE_MAX);
    size_t offset = 0;
    size_t at = 0;
    while (auto info = FindFrame(data, offset, &at)) {
        if (m_frames.empty()) {
            m_sampleRate = info->sampleRate;
            m_stereo = info->stereo;
            m_samplesPerFrame = info->samplesPerFrame;
        }
        m_frames.emplace_back(data.begin() + static_cast<std::ptrdiff_t>(at),
                              data.begin() + static_cast<std::ptrdiff_t>(at + info->length));
        offset = at + info->length;
    }
    m_finished = m_frames.empty();
}

void SwfMp3Stream::Rewind(int startPosition)
{
    const long long start = static_cast<long long>(startPosition) * 1000 / (m_frameRate * MP3_FRAME_MS);
    m_position = m_startIndex = start > 0 ? static_cast<size_t>(start) : 0;
    m_blocksWritten = 0;
    m_seekSamples = 0;
    m_finished = m_position >= m_frames.size();
}

void SwfMp3Stream::WriteHead(std::vector<std::unique_ptr<SwfTag>>& tags)
{
    const int frameTime = FrameTimeMs();
    const auto sampleCount = static_cast<uint16_t>(static_cast<double>(frameTime) / MP3_FRAME_MS * m_samplesPerFrame);
    tags.push_back(std::make_unique<SwfSoundStreamHead2Tag>(
        SwfSoundStreamHead2Tag::Mp3(RateCode(m_sampleRate), m_stereo, true, sampleCount, 0)));
}

void SwfMp3Stream::WriteBlock(std::vector<std::unique_ptr<SwfTag>>& tags)
{
    if (m_finished || m_samplesPerFrame == 0)
        return;
    const int frameTime = FrameTimeMs();
    const int carried = m_seekSamples * MP3_FRAME_MS / m_samplesPerFrame;
    int wanted = 0;
    if (carried <= frameTime) {
        wanted = 1;
        while (carried + wanted * MP3_FRAME_MS <= frameTime)
            ++wanted;
    }
    const size_t taken = std::min(static_cast<size_t>(wanted), m_frames.size() - m_position);
    std::vector<uint8_t> block;
    for (size_t i = 0; i < taken; ++i)
        block.insert(block.end(), m_frames[m_position + i].begin(), m_frames[m_position + i].end());
    tags.push_back(std::make_unique<SwfSoundStreamBlockTag>(static_cast<uint16_t>(m_samplesPerFrame * taken),
                                                            static_cast<int16_t>(m_seekSamples), std::move(block)));
    m_position += taken;
    ++m_blocksWritten;
    m_seekSamples = static_cast<int>((static_cast<long long>(m_position - m_startIndex) * MP3_FRAME_MS -
                                      static_cast<long long>(m_blocksWritten) * frameTime) *
                                     m_samplesPerFrame / MP3_FRAME_MS);
    m_finished = m_position >= m_frames.size();
}
