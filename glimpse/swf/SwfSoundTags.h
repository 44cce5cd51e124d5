#pragma once

// The sound tags: event sounds (DefineSound, coded as SWF ADPCM, and
// StartSound with its SOUNDINFO) and streaming sound (SoundStreamHead,
// SoundStreamHead2 and SoundStreamBlock, raw or MP3).

#include "glimpse/swf/SwfTag.h"
#include "glimpse/swf/SwfWavReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

class SwfBuffer;

// DefineSound: UI16 id, format (1, ADPCM), rate, size, type, UI32 sample
// count and the ADPCM data.
class SwfDefineSoundTag : public SwfCharacterTag
{
public:
    static constexpr uint8_t FORMAT_ADPCM = 1;

    // PCM samples (8-bit unsigned or 16-bit signed little-endian, channels
    // interleaved), coded with adpcmBits bits a sample (2 to 5).
    SwfDefineSoundTag(SwfSoundFormat format, uint32_t sampleCount, const uint8_t* pcm, size_t length, int adpcmBits);
    // A WAV file's sound; a file the reader does not take leaves the tag
    // with its id and no sound.
    SwfDefineSoundTag(std::FILE* wavFile, int adpcmBits);

    bool HasSound() const { return m_hasSound; }
    uint32_t GetSampleCount() const { return m_sampleCount; }
    const std::vector<uint8_t>& Data() const { return m_data; }
    void Write(SwfBuffer& out) const override;

private:
    void Encode(const uint8_t* pcm, size_t length, int adpcmBits);

    SwfSoundFormat m_format;
    uint32_t m_sampleCount = 0;
    std::vector<uint8_t> m_data;
    bool m_hasSound = false;
};

struct SwfSoundEnvelope
{
    uint32_t pos44 = 0;
    uint16_t leftLevel = 0;
    uint16_t rightLevel = 0;
};

// SOUNDINFO: a 4-bit lead field (reserved bits, SyncStop, SyncNoMultiple),
// then the optional in point, out point, loop count and envelope.
struct SwfSoundInfo
{
    uint8_t lead = 0;
    std::optional<uint32_t> inPoint;
    std::optional<uint32_t> outPoint;
    std::optional<uint16_t> loopCount;
    // With an envelope, envelopePoints is written as given but only the one
    // record follows.
    std::optional<SwfSoundEnvelope> envelope;
    uint8_t envelopePoints = 1;

    void Write(SwfBuffer& out) const;
};

class SwfStartSoundTag : public SwfTag
{
public:
    SwfStartSoundTag(uint16_t soundId, const SwfSoundInfo& info) : m_soundId(soundId), m_info(info) {}
    void Write(SwfBuffer& out) const override;

private:
    uint16_t m_soundId;
    SwfSoundInfo m_info;
};

// SoundStreamHead: the playback byte, then ADPCM 4-bit stream fields.
class SwfSoundStreamHeadTag : public SwfTag
{
public:
    SwfSoundStreamHeadTag(uint8_t playback, bool stereo, uint16_t sampleCount)
        : m_playback(playback), m_stereo(stereo), m_sampleCount(sampleCount)
    {
    }
    void Write(SwfBuffer& out) const override;

private:
    uint8_t m_playback;
    bool m_stereo;
    uint16_t m_sampleCount;
};

// SoundStreamHead2, in the general form (playback byte and stream fields) or
// the MP3 form (playback and stream both at the given rate, 16-bit, with a
// latency seek).
class SwfSoundStreamHead2Tag : public SwfTag
{
public:
    static constexpr uint8_t COMPRESSION_MP3 = 2;

    SwfSoundStreamHead2Tag(uint8_t playback, uint8_t compression, bool sixteenBit, bool stereo, uint16_t sampleCount);
    static SwfSoundStreamHead2Tag Mp3(uint8_t rateCode, bool stereo, bool sixteenBit, uint16_t sampleCount,
                                      int16_t latencySeek);
    void Write(SwfBuffer& out) const override;

private:
    SwfSoundStreamHead2Tag() = default;

    bool m_mp3 = false;
    uint8_t m_playback = 0;
    uint8_t m_compression = 0;
    uint8_t m_rateCode = 0;
    bool m_sixteenBit = false;
    bool m_stereo = false;
    uint16_t m_sampleCount = 0;
    int16_t m_latencySeek = 0;
};

// SoundStreamBlock: the data as given, or for MP3 the sample count and seek
// samples before the frames.
class SwfSoundStreamBlockTag : public SwfTag
{
public:
    SwfSoundStreamBlockTag(const uint8_t* data, size_t length);
    SwfSoundStreamBlockTag(uint16_t sampleCount, int16_t seekSamples, std::vector<uint8_t> frames);
    bool IsMp3() const { return m_mp3; }
    void Write(SwfBuffer& out) const override;

private:
    bool m_mp3 = false;
    uint16_t m_sampleCount = 0;
    int16_t m_seekSamples = 0;
    std::vector<uint8_t> m_data;
};
