#include "glimpse/swf/SwfAdpcmEncoder.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int STEP_TABLE[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

constexpr int INDEX_2[] = {-1, 2};
constexpr int INDEX_3[] = {-1, -1, 2, 4};
constexpr int INDEX_4[] = {-1, -1, -1, -1, 2, 4, 6, 8};
constexpr int INDEX_5[] = {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16};
constexpr const int* INDEX_TABLES[] = {INDEX_2, INDEX_3, INDEX_4, INDEX_5};

constexpr int MAX_HEADER_INDEX = 63;
constexpr int MAX_STEP_INDEX = 88;

// The smallest step not below the first difference of a packet.
int InitialStepIndex(int difference)
{
    int index = 0;
    while (index < MAX_HEADER_INDEX && STEP_TABLE[index] < difference)
        ++index;
    return index;
}

} // namespace

SwfAdpcmEncoder::SwfAdpcmEncoder(int channels, int bits)
    : m_channels(channels == 2 ? 2 : 1), m_bits(std::clamp(bits, MIN_BITS, MAX_BITS))
{
    WriteBits(static_cast<uint32_t>(m_bits - 2), 2);
}

void SwfAdpcmEncoder::Encode16(const int16_t* samples, size_t count)
{
    const size_t frames = count / static_cast<size_t>(m_channels);
    for (size_t i = 0; i < frames; ++i) {
        const int16_t* frame = samples + i * m_channels;
        const int16_t* next = i + 1 < frames ? frame + m_channels : frame;
        EncodeFrame(frame, next);
    }
}

void SwfAdpcmEncoder::Encode8(const uint8_t* samples, size_t count)
{
    std::vector<int16_t> wide;
    const size_t block = static_cast<size_t>(PACKET_FRAMES) * m_channels;
    for (size_t start = 0; start < count; start += block) {
        const size_t length = std::min(block, count - start);
        wide.resize(length);
        for (size_t i = 0; i < length; ++i)
            wide[i] = static_cast<int16_t>((samples[start + i] - 128) * 256);
        Encode16(wide.data(), length);
    }
}

void SwfAdpcmEncoder::EncodeFrame(const int16_t* frame, const int16_t* next)
{
    if (m_frames % PACKET_FRAMES == 0) {
        for (int c = 0; c < m_channels; ++c) {
            m_state[c].predictor = frame[c];
            m_state[c].stepIndex = InitialStepIndex(std::abs(next[c] - frame[c]));
            WriteBits(static_cast<uint16_t>(frame[c]), 16);
            WriteBits(static_cast<uint32_t>(m_state[c].stepIndex), 6);
        }
    } else {
        for (int c = 0; c < m_channels; ++c) {
            const uint32_t code = EncodeSample(m_state[c], frame[c]);
            WriteBits(code, m_bits);
        }
    }
    ++m_frames;
}

uint32_t SwfAdpcmEncoder::EncodeSample(Channel& channel, int sample) const
{
    int difference = sample - channel.predictor;
    const uint32_t signBit = 1u << (m_bits - 1);
    uint32_t code = 0;
    if (difference < 0) {
        code = signBit;
        difference = -difference;
    }
    int step = STEP_TABLE[channel.stepIndex];
    int moved = 0;
    for (uint32_t bit = signBit >> 1; bit != 0; bit >>= 1) {
        if (difference >= step) {
            code |= bit;
            difference -= step;
            moved += step;
        }
        step >>= 1;
    }
    moved += step;
    channel.predictor = std::clamp(channel.predictor + ((code & signBit) ? -moved : moved), -32768, 32767);
    Adapt(channel, code & (signBit - 1));
    return code;
}

void SwfAdpcmEncoder::Adapt(Channel& channel, uint32_t magnitude) const
{
    channel.stepIndex = std::clamp(channel.stepIndex + INDEX_TABLES[m_bits - 2][magnitude], 0, MAX_STEP_INDEX);
}

void SwfAdpcmEncoder::WriteBits(uint32_t value, int count)
{
    for (int i = count - 1; i >= 0; --i) {
        m_accumulator = (m_accumulator << 1) | ((value >> i) & 1);
        if (++m_fill == 8) {
            m_out.push_back(static_cast<uint8_t>(m_accumulator));
            m_accumulator = 0;
            m_fill = 0;
        }
    }
}

std::vector<uint8_t> SwfAdpcmEncoder::Finish()
{
    if (m_fill > 0) {
        m_out.push_back(static_cast<uint8_t>(m_accumulator << (8 - m_fill)));
        m_accumulator = 0;
        m_fill = 0;
    }
    return std::move(m_out);
}
