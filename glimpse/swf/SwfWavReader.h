#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

// The sound description byte of SWF sound tags, low nibble: rate code (2
// bits: 0 5.5 kHz, 1 11 kHz, 2 22 kHz, 3 44 kHz), 16-bit flag, stereo flag.
struct SwfSoundFormat
{
    uint8_t rateCode = 0;
    bool sixteenBit = false;
    bool stereo = false;

    uint8_t Flags() const
    {
        return static_cast<uint8_t>((rateCode & 3) << 2 | (sixteenBit ? 2 : 0) | (stereo ? 1 : 0));
    }
    static SwfSoundFormat FromFlags(uint8_t flags)
    {
        return {static_cast<uint8_t>((flags >> 2) & 3), (flags & 2) != 0, (flags & 1) != 0};
    }
};

// The PCM description a sound format stands for.
struct SwfWaveFormat
{
    uint16_t formatTag = 1; // PCM
    uint16_t channels = 1;
    uint32_t samplesPerSecond = 0;
    uint16_t bitsPerSample = 8;
    uint16_t blockAlign = 0;
    uint32_t bytesPerSecond = 0;
};
SwfWaveFormat MakeWaveFormat(uint8_t flags);

struct SwfWavSound
{
    SwfSoundFormat format;
    uint32_t sampleCount = 0; // sample frames
    std::vector<uint8_t> data;
};

// Reads a whole PCM WAV file: "RIFF", "WAVE", "fmt " chunks, then a "data"
// chunk right after them. Only PCM at 5.5, 11, 22 or 44 kHz with 8 or 16 bits
// is taken; any other chunk before the data (a "LIST" one too) rejects the
// file. Reads never go past the end of the file. Failures are traced only.
class SwfWavReader
{
public:
    static std::optional<SwfWavSound> Read(std::FILE* file);
};
