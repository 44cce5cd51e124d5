// The sound tags and sources: WAV and MP3 files made by the ffmpeg program at
// test time, SWF ADPCM checked by decoding it with libavcodec's own decoder,
// and a movie with an MP3 stream read back by ffprobe.
#include "glimpse/swf/tests/SwfTestSupport.h"

#include "glimpse/swf/SwfAdpcmEncoder.h"
#include "glimpse/swf/SwfFrame.h"
#include "glimpse/swf/SwfMp3Stream.h"
#include "glimpse/swf/SwfSoundTags.h"
#include "glimpse/swf/SwfWavReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>

using namespace swftest;
using Bytes = std::vector<uint8_t>;

namespace {

constexpr double PI = 3.14159265358979323846;

class SwfSoundTest : public SwfTest
{
protected:
    // Runs ffmpeg with a generated sine as input; the output goes to name.
    std::string MakeWithFfmpeg(const std::string& name, const std::string& source, std::vector<std::string> options)
    {
        const std::string path = m_tree.PathOf(name);
        std::vector<std::string> argv{"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", source};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back(path);
        std::string output;
        EXPECT_EQ(RunProgram(argv, &output), 0) << output;
        return path;
    }

    std::string Mp3(const std::string& name, int sampleRate)
    {
        return MakeWithFfmpeg(
            name, "sine=frequency=440:sample_rate=" + std::to_string(sampleRate) + ":duration=2",
            {"-ac", "2", "-c:a", "libmp3lame", "-b:a", "64k", "-id3v2_version", "0", "-write_xing", "0"});
    }

    std::string Wav(const std::string& name, bool bitExact)
    {
        std::vector<std::string> options{"-af", "atrim=end_sample=10000", "-ac", "2", "-c:a", "pcm_s16le"};
        if (bitExact)
            options.insert(options.end(), {"-fflags", "+bitexact"});
        return MakeWithFfmpeg(name, "sine=frequency=440:sample_rate=22050", options);
    }

    static std::optional<SwfWavSound> ReadWav(const std::string& path)
    {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        auto sound = SwfWavReader::Read(file);
        if (file != nullptr)
            std::fclose(file);
        return sound;
    }
};

// Decodes SWF ADPCM data with libavcodec's decoder into interleaved samples.
std::vector<int16_t> DecodeAdpcm(const Bytes& data, int channels)
{
    std::vector<int16_t> samples;
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_ADPCM_SWF);
    if (codec == nullptr) {
        ADD_FAILURE() << "no adpcm_swf decoder";
        return samples;
    }
    std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> context(
        avcodec_alloc_context3(codec), [](AVCodecContext* c) { avcodec_free_context(&c); });
    context->sample_rate = 22050;
    av_channel_layout_default(&context->ch_layout, channels);
    if (avcodec_open2(context.get(), codec, nullptr) < 0) {
        ADD_FAILURE() << "cannot open the decoder";
        return samples;
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    av_new_packet(packet, static_cast<int>(data.size()));
    std::copy(data.begin(), data.end(), packet->data);
    EXPECT_EQ(avcodec_send_packet(context.get(), packet), 0);
    avcodec_send_packet(context.get(), nullptr);
    while (avcodec_receive_frame(context.get(), frame) == 0) {
        EXPECT_EQ(frame->format, AV_SAMPLE_FMT_S16);
        const auto* values = reinterpret_cast<const int16_t*>(frame->data[0]);
        samples.insert(samples.end(), values, values + frame->nb_samples * channels);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    return samples;
}

std::vector<int16_t> Sine(int frames, const std::vector<double>& frequencies, double amplitude = 12000)
{
    std::vector<int16_t> samples;
    for (int i = 0; i < frames; ++i)
        for (double frequency : frequencies)
            samples.push_back(static_cast<int16_t>(std::lround(amplitude * std::sin(2 * PI * frequency * i / 22050))));
    return samples;
}

// Sign changes of one channel.
int ZeroCrossings(const std::vector<int16_t>& samples, int channels, int channel, size_t frames)
{
    int crossings = 0;
    for (size_t i = 1; i < frames; ++i)
        if ((samples[(i - 1) * channels + channel] < 0) != (samples[i * channels + channel] < 0))
            ++crossings;
    return crossings;
}

double SignalToNoiseDb(const std::vector<int16_t>& original, const std::vector<int16_t>& decoded)
{
    double signal = 0;
    double noise = 0;
    for (size_t i = 0; i < original.size(); ++i) {
        signal += static_cast<double>(original[i]) * original[i];
        const double error = static_cast<double>(original[i]) - decoded[i];
        noise += error * error;
    }
    return 10 * std::log10(signal / std::max(noise, 1.0));
}

uint32_t BitsAt(const Bytes& data, size_t bitOffset, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        const size_t bit = bitOffset + static_cast<size_t>(i);
        value = value << 1 | ((data[bit / 8] >> (7 - bit % 8)) & 1);
    }
    return value;
}

TEST_F(SwfSoundTest, AdpcmKeepsASineThroughTheReferenceDecoder)
{
    struct Case
    {
        int bits;
        std::vector<double> frequencies;
        double minSnrDb;
    };
    const int frames = 10000;
    for (const Case& c : {Case{4, {440}, 20},
                          {5, {440}, 20},
                          {4, {440, 1000}, 20},
                          {5, {300, 2000}, 20},
                          {2, {440}, 0},
                          {3, {440}, 0}}) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, " << c.frequencies.size() << " channels");
        const int channels = static_cast<int>(c.frequencies.size());
        const std::vector<int16_t> original = Sine(frames, c.frequencies);
        SwfAdpcmEncoder encoder(channels, c.bits);
        encoder.Encode16(original.data(), original.size());
        const Bytes data = encoder.Finish();
        EXPECT_EQ(BitsAt(data, 0, 2), static_cast<uint32_t>(c.bits - 2));
        const std::vector<int16_t> decoded = DecodeAdpcm(data, channels);
        ASSERT_GE(decoded.size(), original.size());
        const std::vector<int16_t> head(decoded.begin(),
                                        decoded.begin() + static_cast<std::ptrdiff_t>(original.size()));
        if (c.minSnrDb <= 0)
            continue; // the coarse codes only have to decode
        EXPECT_GE(SignalToNoiseDb(original, head), c.minSnrDb);
        for (int channel = 0; channel < channels; ++channel) {
            const int expected = ZeroCrossings(original, channels, channel, frames);
            EXPECT_NEAR(ZeroCrossings(head, channels, channel, frames), expected, expected / 50 + 2)
                << "channel " << channel;
        }
    }
}

TEST_F(SwfSoundTest, EightBitSamplesArePacketsOf4096Frames)
{
    Bytes samples(5000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<uint8_t>(128 + 100 * std::sin(2 * PI * 440 * i / 22050));
    SwfAdpcmEncoder encoder(1, 4);
    encoder.Encode8(samples.data(), samples.size());
    const Bytes data = encoder.Finish();
    // Code size, header, 4095 codes, header, 903 codes; the last byte padded.
    const size_t bits = 2 + 22 + 4095 * 4 + 22 + 903 * 4;
    EXPECT_EQ(data.size(), (bits + 7) / 8);
    EXPECT_EQ(BitsAt(data, 2, 16), static_cast<uint16_t>((samples[0] - 128) * 256));
    const size_t second = 2 + 22 + 4095 * 4;
    EXPECT_EQ(BitsAt(data, second, 16), static_cast<uint16_t>((samples[4096] - 128) * 256));
    const std::vector<int16_t> decoded = DecodeAdpcm(data, 1);
    ASSERT_GE(decoded.size(), 5000u);
    EXPECT_EQ(decoded[4096], (samples[4096] - 128) * 256) << "the second packet starts from its own sample";
}

TEST_F(SwfSoundTest, WavFilesAreTakenOnlyWithTheDataRightAfterTheFormat)
{
    const std::string plain = Wav("plain.wav", true);
    const Bytes bytes = ReadBytes(plain);
    ASSERT_EQ(bytes.size(), 44u + 40000u) << "a plain RIFF head, fmt and data";
    const auto sound = ReadWav(plain);
    ASSERT_TRUE(sound.has_value());
    EXPECT_EQ(sound->sampleCount, 10000u);
    EXPECT_EQ(sound->format.rateCode, 2);
    EXPECT_TRUE(sound->format.stereo);
    EXPECT_TRUE(sound->format.sixteenBit);
    EXPECT_EQ(sound->data.size(), 40000u);

    const std::string tagged = Wav("tagged.wav", false);
    const Bytes taggedBytes = ReadBytes(tagged);
    ASSERT_NE(std::search(taggedBytes.begin(), taggedBytes.end(), std::begin("LIST"), std::end("LIST") - 1),
              taggedBytes.end())
        << "ffmpeg writes its LIST chunk between fmt and data";
    EXPECT_FALSE(ReadWav(tagged).has_value());

    // Hand-made variations of the plain file.
    struct Case
    {
        const char* name;
        size_t offset;
        Bytes replacement;
    };
    const std::vector<Case> broken{
        {"48 kHz", 24, {0x80, 0xBB, 0, 0}},
        {"not PCM", 20, {3, 0}},
        {"24 bits", 34, {24, 0}},
        {"data longer than the file", 40, {0x50, 0x9C, 0, 0}},
        {"not WAVE", 8, {'A', 'V', 'I', ' '}},
        {"data before fmt", 12, {'d', 'a', 't', 'a'}},
    };
    for (const Case& c : broken) {
        SCOPED_TRACE(c.name);
        Bytes changed = bytes;
        std::copy(c.replacement.begin(), c.replacement.end(), changed.begin() + static_cast<std::ptrdiff_t>(c.offset));
        std::ofstream(m_tree.PathOf("broken.wav"), std::ios::binary)
            .write(reinterpret_cast<const char*>(changed.data()), static_cast<std::streamsize>(changed.size()));
        EXPECT_FALSE(ReadWav(m_tree.PathOf("broken.wav")).has_value());
    }
    std::ofstream(m_tree.PathOf("short.wav"), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 30);
    EXPECT_FALSE(ReadWav(m_tree.PathOf("short.wav")).has_value());
}

TEST_F(SwfSoundTest, DefineSoundCarriesAWavFileAsAdpcm)
{
    std::FILE* file = std::fopen(Wav("plain.wav", true).c_str(), "rb");
    ASSERT_NE(file, nullptr);
    SwfDefineSoundTag sound(file, 4);
    std::fclose(file);
    ASSERT_TRUE(sound.HasSound());
    const Bytes tag = TagBytes(sound);
    ASSERT_GT(tag.size(), 6u + 7u);
    EXPECT_EQ((tag[0] | tag[1] << 8) >> 6, SWF_TAG_DEFINE_SOUND);
    EXPECT_EQ(tag[6 + 2], 0x1B) << "ADPCM, 22 kHz, 16-bit, stereo";
    EXPECT_EQ(tag[6 + 3] | tag[6 + 4] << 8 | tag[6 + 5] << 16 | tag[6 + 6] << 24, 10000);
    const Bytes data(tag.begin() + 13, tag.end());
    EXPECT_EQ(data, sound.Data());
    const auto wav = ReadWav(m_tree.PathOf("plain.wav"));
    std::vector<int16_t> original(wav->data.size() / 2);
    for (size_t i = 0; i < original.size(); ++i)
        original[i] = static_cast<int16_t>(wav->data[2 * i] | wav->data[2 * i + 1] << 8);
    std::vector<int16_t> decoded = DecodeAdpcm(data, 2);
    ASSERT_GE(decoded.size(), original.size());
    decoded.resize(original.size());
    EXPECT_GE(SignalToNoiseDb(original, decoded), 20);

    std::FILE* tagged = std::fopen(Wav("tagged.wav", false).c_str(), "rb");
    SwfDefineSoundTag none(tagged, 4);
    std::fclose(tagged);
    EXPECT_FALSE(none.HasSound());
    EXPECT_EQ(TagBytes(none).size(), 6u + 7u) << "id and fields, no data";
}

TEST_F(SwfSoundTest, StartSoundAndWaveFormat)
{
    SwfSoundInfo info;
    info.lead = 0x2;
    info.inPoint = 0x01020304;
    info.loopCount = 3;
    info.envelope = SwfSoundEnvelope{5, 6, 7};
    info.envelopePoints = 4;
    const Bytes tag = TagBytes(SwfStartSoundTag(9, info));
    const Bytes body(tag.begin() + 6, tag.end());
    EXPECT_EQ(body, (Bytes{9, 0, 0x2D, 4, 3, 2, 1, 3, 0, 4, 5, 0, 0, 0, 6, 0, 7, 0}));

    const SwfWaveFormat wave = MakeWaveFormat(SwfSoundFormat{1, true, true}.Flags());
    EXPECT_EQ(wave.formatTag, 1);
    EXPECT_EQ(wave.channels, 2);
    EXPECT_EQ(wave.samplesPerSecond, 11025u);
    EXPECT_EQ(wave.bitsPerSample, 16);
    EXPECT_EQ(wave.blockAlign, 4);
    EXPECT_EQ(wave.bytesPerSecond, 44100u);
    const SwfWaveFormat mono = MakeWaveFormat(SwfSoundFormat{0, false, false}.Flags());
    EXPECT_EQ(mono.samplesPerSecond, 5512u);
    EXPECT_EQ(mono.blockAlign, 1);
}

TEST_F(SwfSoundTest, Mp3FramesHoldTheirVersionsSampleCount)
{
    struct Case
    {
        int rate;
        int samplesPerFrame;
    };
    for (const Case c : {Case{32000, 1152}, {22050, 576}, {44100, 1152}}) {
        SCOPED_TRACE(c.rate);
        const std::string path = Mp3("tone" + std::to_string(c.rate) + ".mp3", c.rate);
        const auto probe = SwfMp3Stream::ProbeFile(path);
        ASSERT_TRUE(probe.has_value());
        EXPECT_EQ(probe->samplesPerFrame, c.samplesPerFrame);
        EXPECT_EQ(probe->sampleRate, c.rate);
        SwfMp3Stream stream(path, 12);
        EXPECT_EQ(stream.SamplesPerFrame(), c.samplesPerFrame);
        // Two seconds of sound, give or take the coder's delay.
        EXPECT_NEAR(static_cast<double>(stream.FrameCount()) * c.samplesPerFrame / c.rate, 2.0, 0.15);
    }
}

TEST_F(SwfSoundTest, MalformedMp3FilesGiveAnEmptyOrShortStream)
{
    const Bytes valid = ReadBytes(Mp3("tone.mp3", 44100));
    ASSERT_GT(valid.size(), 1000u);
    SwfMp3Stream whole(m_tree.PathOf("tone.mp3"), 12);
    ASSERT_GT(whole.FrameCount(), 10u);
    struct Case
    {
        const char* name;
        Bytes bytes;
        size_t maxFrames;
    };
    const std::vector<Case> cases{
        {"empty", {}, 0},
        {"a header alone", {0xFF, 0xFB, 0x90, 0x64}, 0},
        {"no sync", Bytes(5000, 0x55), 0},
        {"cut inside a frame", Bytes(valid.begin(), valid.begin() + 700), 700 / 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(m_tree.PathOf("bad.mp3"), std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        SwfMp3Stream stream(m_tree.PathOf("bad.mp3"), 12);
        EXPECT_LE(stream.FrameCount(), c.maxFrames);
        std::vector<std::unique_ptr<SwfTag>> tags;
        stream.Rewind(0);
        stream.WriteBlock(tags);
        EXPECT_EQ(tags.size(), stream.FrameCount() > 0 ? 1u : 0u);
    }
    SwfMp3Stream missing(m_tree.PathOf("missing.mp3"), 12);
    EXPECT_EQ(missing.FrameCount(), 0u);
    EXPECT_TRUE(missing.IsFinished());
}

TEST_F(SwfSoundTest, AStreamKeepsPaceWithTheMovieAndFfprobeHearsIt)
{
    const std::string mp3 = Mp3("tone.mp3", 44100);
    SwfMp3Stream stream(mp3, 12);
    ASSERT_GT(stream.FrameCount(), 40u);
    SwfMovie movie;
    movie.SetRate(12);
    movie.GetFrame(29);
    movie.SetSoundStream(&stream, 0, 0);
    const Movie parsed = WriteAndRead(movie, "sound.swf");

    std::vector<int> framesPerBlock;
    std::optional<Bytes> head;
    std::vector<int> seeks;
    for (const auto& frame : FramesOf(parsed)) {
        for (const Tag& tag : frame) {
            if (tag.code == SWF_TAG_SOUND_STREAM_HEAD2)
                head = tag.body;
            if (tag.code == SWF_TAG_SOUND_STREAM_BLOCK) {
                framesPerBlock.push_back((tag.body[0] | tag.body[1] << 8) / 1152);
                seeks.push_back(static_cast<int16_t>(tag.body[2] | tag.body[3] << 8));
            }
        }
    }
    ASSERT_TRUE(head.has_value());
    EXPECT_EQ(*head, (Bytes{0x0F, 0x2F, 0x5D, 0x0E, 0, 0})) << "44 kHz 16-bit stereo MP3, 3677 samples a frame";
    ASSERT_GE(framesPerBlock.size(), 5u);
    EXPECT_EQ(std::vector<int>(framesPerBlock.begin(), framesPerBlock.begin() + 5), (std::vector<int>{4, 3, 3, 3, 4}));
    EXPECT_EQ(std::vector<int>(seeks.begin(), seeks.begin() + 5), (std::vector<int>{0, 930, 708, 487, 265}));

    std::string output;
    ASSERT_EQ(RunProgram({"ffprobe", "-v", "error", "-select_streams", "a", "-show_entries",
                          "stream=codec_type,codec_name,sample_rate", "-of", "default=noprint_wrappers=1",
                          m_tree.PathOf("sound.swf")},
                         &output),
              0)
        << output;
    EXPECT_NE(output.find("codec_type=audio"), std::string::npos) << output;
    EXPECT_NE(output.find("codec_name=mp3"), std::string::npos) << output;
    EXPECT_NE(output.find("sample_rate=44100"), std::string::npos) << output;
}

} // namespace
