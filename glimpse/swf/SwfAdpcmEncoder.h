#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The SWF ADPCM sound coder: a 2-bit code size, then packets of 4096 sample
// frames, each opening with the 16-bit sample and a 6-bit step index of every
// channel, followed by one code of 2 to 5 bits a channel for each further
// sample frame (an IMA-style step adaptation). The last byte is padded with
// zero bits.
class SwfAdpcmEncoder
{
public:
    static constexpr int PACKET_FRAMES = 4096;
    static constexpr int MIN_BITS = 2;
    static constexpr int MAX_BITS = 5;

    // channels 1 or 2; bits 2 to 5 (clamped).
    SwfAdpcmEncoder(int channels, int bits);

    // Interleaved 16-bit signed samples; count is in samples, not frames.
    void Encode16(const int16_t* samples, size_t count);
    // Interleaved 8-bit unsigned samples, widened to 16 bits as (x - 128) << 8.
    void Encode8(const uint8_t* samples, size_t count);
    // Pads the last byte and hands out the data.
    std::vector<uint8_t> Finish();

private:
    struct Channel
    {
        int predictor = 0;
        int stepIndex = 0;
    };

    void EncodeFrame(const int16_t* frame, const int16_t* next);
    void WriteBits(uint32_t value, int count);
    uint32_t EncodeSample(Channel& channel, int sample) const;
    void Adapt(Channel& channel, uint32_t code) const;

    int m_channels;
    int m_bits;
    std::array<Channel, 2> m_state{};
    size_t m_frames = 0;
    uint32_t m_accumulator = 0;
    int m_fill = 0;
    std::vector<uint8_t> m_out;
};
