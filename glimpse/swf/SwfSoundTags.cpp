#include "glimpse/swf/SwfSoundTags.h"

#include "glimpse/swf/SwfAdpcmEncoder.h"
#include "glimpse/swf/SwfBuffer.h"

SwfDefineSoundTag::SwfDefineSoundTag(SwfSoundFormat format, uint32_t sampleCount, const uint8_t* pcm, size_t length,
                                     int adpcmBits)
    : m_format(format), m_sampleCount(sampleCount)
{
    Encode(pcm, length, adpcmBits);
}

SwfDefineSoundTag::SwfDefineSoundTag(std::FILE* wavFile, int adpcmBits)
{
    std::optional<SwfWavSound> sound = SwfWavReader::Read(wavFile);
    if (!sound)
        return;
    m_format = sound->format;
    m_sampleCount = sound->sampleCount;
    Encode(sound->data.data(), sound->data.size(), adpcmBits);
}

void SwfDefineSoundTag::Encode(const uint8_t* pcm, size_t length, int adpcmBits)
{
    SwfAdpcmEncoder encoder(m_format.stereo ? 2 : 1, adpcmBits);
    if (m_format.sixteenBit) {
        std::vector<int16_t> samples(length / 2);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<int16_t>(pcm[2 * i] | pcm[2 * i + 1] << 8);
        encoder.Encode16(samples.data(), samples.size());
    } else {
        encoder.Encode8(pcm, length);
    }
    m_data = encoder.Finish();
    m_hasSound = true;
}

void SwfDefineSoundTag::Write(SwfBuffer& out) const
{
    SwfBuffer body;
    body.WriteU16(GetId());
    body.WriteBits(FORMAT_ADPCM, 4);
    body.WriteBits(m_format.rateCode, 2);
    body.WriteBits(m_format.sixteenBit ? 1 : 0, 1);
    body.WriteBits(m_format.stereo ? 1 : 0, 1);
    body.WriteU32(m_sampleCount);
    body.AppendRef(m_data.data(), m_data.size());
    WriteTag(out, SWF_TAG_DEFINE_SOUND, body);
}

void SwfSoundInfo::Write(SwfBuffer& out) const
{
    out.WriteBits(lead, 4);
    out.WriteBits(envelope ? 1 : 0, 1);
    out.WriteBits(loopCount ? 1 : 0, 1);
    out.WriteBits(outPoint ? 1 : 0, 1);
    out.WriteBits(inPoint ? 1 : 0, 1);
    if (inPoint)
        out.WriteU32(*inPoint);
    if (outPoint)
        out.WriteU32(*outPoint);
    if (loopCount)
        out.WriteU16(*loopCount);
    if (envelope) {
        out.WriteU8(envelopePoints);
        out.WriteU32(envelope->pos44);
        out.WriteU16(envelope->leftLevel);
        out.WriteU16(envelope->rightLevel);
    }
}

void SwfStartSoundTag::Write(SwfBuffer& out) const
{
    SwfBuffer body;
    body.WriteU16(m_soundId);
    m_info.Write(body);
    WriteTag(out, SWF_TAG_START_SOUND, body);
}

void SwfSoundStreamHeadTag::Write(SwfBuffer& out) const
{
    SwfBuffer body;
    body.WriteU8(m_playback);
    body.WriteBits(SwfDefineSoundTag::FORMAT_ADPCM, 4);
    body.WriteBits(0, 2);
    body.WriteBits(1, 1);
    body.WriteBits(m_stereo ? 1 : 0, 1);
    body.WriteU16(m_sampleCount);
    WriteTag(out, SWF_TAG_SOUND_STREAM_HEAD, body);
}

SwfSoundStreamHead2Tag::SwfSoundStreamHead2Tag(uint8_t playback, uint8_t compression, bool sixteenBit, bool stereo,
                                               uint16_t sampleCount)
    : m_playback(playback), m_compression(compression), m_sixteenBit(sixteenBit), m_stereo(stereo),
      m_sampleCount(sampleCount)
{
}

SwfSoundStreamHead2Tag SwfSoundStreamHead2Tag::Mp3(uint8_t rateCode, bool stereo, bool sixteenBit, uint16_t sampleCount,
                                                   int16_t latencySeek)
{
    SwfSoundStreamHead2Tag tag;
    tag.m_mp3 = true;
    tag.m_compression = COMPRESSION_MP3;
    tag.m_rateCode = rateCode;
    tag.m_stereo = stereo;
    tag.m_sixteenBit = sixteenBit;
    tag.m_sampleCount = sampleCount;
    tag.m_latencySeek = latencySeek;
    return tag;
}

void SwfSoundStreamHead2Tag::Write(SwfBuffer& out) const
{
    SwfBuffer body;
    if (m_mp3) {
        body.WriteBits(0, 4);
        body.WriteBits(m_rateCode, 2);
        body.WriteBits(m_sixteenBit ? 1 : 0, 1);
        body.WriteBits(m_stereo ? 1 : 0, 1);
        body.WriteBits(m_compression, 4);
        body.WriteBits(m_rateCode, 2);
        body.WriteBits(m_sixteenBit ? 1 : 0, 1);
        body.WriteBits(m_stereo ? 1 : 0, 1);
        body.WriteU16(m_sampleCount);
        body.WriteU16(static_cast<uint16_t>(m_latencySeek));
    } else {
        body.WriteU8(m_playback);
        body.WriteBits(m_compression, 4);
        body.WriteBits(0, 2);
        body.WriteBits(m_sixteenBit ? 1 : 0, 1);
        body.WriteBits(m_stereo ? 1 : 0, 1);
        body.WriteU16(m_sampleCount);
    }
    WriteTag(out, SWF_TAG_SOUND_STREAM_HEAD2, body);
}

SwfSoundStreamBlockTag::SwfSoundStreamBlockTag(const uint8_t* data, size_t length) : m_data(data, data + length) {}

SwfSoundStreamBlockTag::SwfSoundStreamBlockTag(uint16_t sampleCount, int16_t seekSamples, std::vector<uint8_t> frames)
    : m_mp3(true), m_sampleCount(sampleCount), m_seekSamples(seekSamples), m_data(std::move(frames))
{
}

void SwfSoundStreamBlockTag::Write(SwfBuffer& out) const
{
    SwfBuffer body;
    if (m_mp3) {
        body.WriteU16(m_sampleCount);
        body.WriteU16(static_cast<uint16_t>(m_seekSamples));
    }
    body.AppendRef(m_data.data(), m_data.size());
    WriteTag(out, SWF_TAG_SOUND_STREAM_BLOCK, body);
}
