#include "glimpse/swf/SwfWavReader.h"

#include "glimpse/swf/SwfTrace.h"

#include <cstring>

namespace {

constexpr uint32_t SAMPLE_RATES[] = {5512, 11025, 22050, 44100};

uint32_t Le32(const uint8_t* at)
{
    return at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24;
}

uint16_t Le16(const uint8_t* at)
{
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}

bool ReadExact(std::FILE* file, uint8_t* to, size_t length)
{
    return std::fread(to, 1, length, file) == length;
}

// The format chunk's fields into format; false when they are not taken.
bool ReadFormat(const std::vector<uint8_t>& chunk, SwfSoundFormat& format, int& bytesPerSample, int& channels)
{
    SwfTrace("Format Chunk\n");
    if (chunk.size() < 16)
        return false;
    const uint16_t tag = Le16(chunk.data());
    channels = Le16(chunk.data() + 2);
    const uint32_t rate = Le32(chunk.data() + 4);
    const uint16_t bits = Le16(chunk.data() + 14);
    if (tag != 1) {
        SwfTrace("  NOT YET SUPPORTED\n");
        return false;
    }
    SwfTrace("WAVE_FORMAT_PCM\n");
    format.stereo = channels == 2;
    switch (rate / 5000) {
    case 1:
        format.rateCode = 0;
        break;
    case 2:
        format.rateCode = 1;
        break;
    case 4:
        format.rateCode = 2;
        break;
    case 8:
        format.rateCode = 3;
        break;
    default:
        SwfTrace("Sample rate %u unsupported\n", rate);
        return false;
    }
    if (bits != 8 && bits != 16)
        return false;
    format.sixteenBit = bits == 16;
    bytesPerSample = bits / 8;
    return channels == 1 || channels == 2;
}

} // namespace

SwfWaveFormat MakeWaveFormat(uint8_t flags)
{
    const SwfSoundFormat format = SwfSoundFormat::FromFlags(flags);
    SwfWaveFormat wave;
    wave.channels = format.stereo ? 2 : 1;
    wave.samplesPerSecond = SAMPLE_RATES[format.rateCode];
    wave.bitsPerSample = format.sixteenBit ? 16 : 8;
    wave.blockAlign = static_cast<uint16_t>(wave.channels * wave.bitsPerSample / 8);
    wave.bytesPerSecond = wave.blockAlign * wave.samplesPerSecond;
    return wave;
}

std::optional<SwfWavSound> SwfWavReader::Read(std::FILE* file)
{
    if (file == nullptr)
        return std::nullopt;
    uint8_t head[12];
    if (!ReadExact(file, head, sizeof head) || std::memcmp(head, "RIFF", 4) != 0) {
        SwfTrace("Not a RIFF format file\n");
        return std::nullopt;
    }
    if (std::memcmp(head + 8, "WAVE", 4) != 0) {
        SwfTrace("Not a WAVE file\n");
        return std::nullopt;
    }
    // The file's size bounds every chunk read.
    const long start = std::ftell(file);
    std::fseek(file, 0, SEEK_END);
    const long end = std::ftell(file);
    std::fseek(file, start, SEEK_SET);

    SwfWavSound sound;
    bool haveFormat = false;
    int bytesPerSample = 1;
    int channels = 1;
    uint8_t chunkHead[8];
    while (ReadExact(file, chunkHead, sizeof chunkHead)) {
        const uint32_t size = Le32(chunkHead + 4);
        SwfTrace("\n----- Chunk ID %x, Size %u -----\n", Le32(chunkHead), size);
        const long at = std::ftell(file);
        if (std::memcmp(chunkHead, "fmt ", 4) == 0) {
            if (size > static_cast<uint32_t>(end - at))
                return std::nullopt;
            std::vector<uint8_t> chunk(size);
            if (!ReadExact(file, chunk.data(), size) || !ReadFormat(chunk, sound.format, bytesPerSample, channels))
                return std::nullopt;
            if (size & 1)
                std::fseek(file, 1, SEEK_CUR);
            haveFormat = true;
            continue;
        }
        if (std::memcmp(chunkHead, "data", 4) != 0) {
            SwfTrace("Unknown Chunk\n");
            return std::nullopt;
        }
        if (!haveFormat) {
            SwfTrace("Warning Format Chunk not defined before Data Chunk\n");
            return std::nullopt;
        }
        if (size > static_cast<uint32_t>(end - at)) {
            SwfTrace("Warning Read %ld of %u bytes\n", end - at, size);
            return std::nullopt;
        }
        sound.data.resize(size);
        if (!ReadExact(file, sound.data.data(), size))
            return std::nullopt;
        sound.sampleCount = size / static_cast<uint32_t>(bytesPerSample * channels);
        return sound;
    }
    return std::nullopt;
}
