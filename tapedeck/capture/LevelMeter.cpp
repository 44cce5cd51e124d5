#include "tapedeck/capture/LevelMeter.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

template <typename Sample, typename ToPeak>
int PeakOf(const Sample* samples, std::int64_t count, ToPeak toPeak)
{
    int peak = 0;
    for (std::int64_t i = 0; i < count; ++i)
        peak = std::max(peak, toPeak(samples[i]));
    return peak;
}

int FloatPeak(double sample)
{
    return static_cast<int>(std::min(32768.0, std::fabs(sample) * 32768.0));
}

int PlanePeak(AVSampleFormat format, const std::uint8_t* data, std::int64_t count)
{
    switch (format) {
    case AV_SAMPLE_FMT_U8:
        return PeakOf(data, count, [](std::uint8_t s) { return std::abs(static_cast<int>(s) - 128) << 8; });
    case AV_SAMPLE_FMT_S16:
        return PeakOf(reinterpret_cast<const std::int16_t*>(data), count,
                      [](std::int16_t s) { return std::abs(static_cast<int>(s)); });
    case AV_SAMPLE_FMT_S32:
        return PeakOf(reinterpret_cast<const std::int32_t*>(data), count,
                      [](std::int32_t s) { return static_cast<int>(std::llabs(static_cast<long long>(s)) >> 16); });
    case AV_SAMPLE_FMT_FLT:
        return PeakOf(reinterpret_cast<const float*>(data), count, [](float s) { return FloatPeak(s); });
    case AV_SAMPLE_FMT_DBL:
        return PeakOf(reinterpret_cast<const double*>(data), count, [](double s) { return FloatPeak(s); });
    default:
        return 0;
    }
}

} // namespace

int CLevelMeter::FramePeak(const AVFrame& frame)
{
    const auto format = static_cast<AVSampleFormat>(frame.format);
    const int channels = frame.ch_layout.nb_channels;
    if (channels <= 0 || frame.nb_samples <= 0)
        return 0;
    const AVSampleFormat packed = av_get_packed_sample_fmt(format);
    if (!av_sample_fmt_is_planar(format))
        return PlanePeak(packed, frame.extended_data[0], static_cast<std::int64_t>(frame.nb_samples) * channels);
    int peak = 0;
    for (int channel = 0; channel < channels; ++channel)
        peak = std::max(peak, PlanePeak(packed, frame.extended_data[channel], frame.nb_samples));
    return peak;
}

void CLevelMeter::Add(const AVFrame& frame)
{
    if (frame.sample_rate <= 0 || frame.nb_samples <= 0)
        return;
    const std::int64_t window = static_cast<std::int64_t>(frame.sample_rate) * WINDOW_MS / 1000;
    m_blocks.push_back({frame.nb_samples, FramePeak(frame)});
    m_samples += frame.nb_samples;
    while (m_blocks.size() > 1 && m_samples - m_blocks.front().samples >= window) {
        m_samples -= m_blocks.front().samples;
        m_blocks.pop_front();
    }
    int peak = 0;
    for (const Block& block : m_blocks)
        peak = std::max(peak, block.peak);
    m_level.store(static_cast<int>(static_cast<std::int64_t>(peak) * FULL_SCALE / 32768), std::memory_order_relaxed);
}

void CLevelMeter::Reset()
{
    m_blocks.clear();
    m_samples = 0;
    m_level.store(0, std::memory_order_relaxed);
}
