// The device lists' PulseAudio and ALSA entry points: neither library is
// loaded before the first call, and the calls answer as the libraries do.
#include <alsa/asoundlib.h>
#include <gtest/gtest.h>
#include <pulse/pulseaudio.h>

#include <fstream>
#include <string>

namespace {

bool IsLoaded(const std::string& library)
{
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.find("/" + library) != std::string::npos)
            return true;
    }
    return false;
}

TEST(LazyAudioTest, EachLibraryLoadsAtItsFirstCall)
{
    ASSERT_FALSE(IsLoaded("libpulse.so"));
    ASSERT_FALSE(IsLoaded("libasound.so"));

    // A context of a main loop of its own, not connected: no server needed.
    pa_mainloop* loop = pa_mainloop_new();
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(IsLoaded("libpulse.so"));
    EXPECT_FALSE(IsLoaded("libasound.so"));
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "lazy audio test");
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(pa_context_get_state(context), PA_CONTEXT_UNCONNECTED);
    pa_context_unref(context);
    pa_mainloop_free(loop);

    void** hints = nullptr;
    ASSERT_EQ(snd_device_name_hint(-1, "pcm", &hints), 0);
    EXPECT_TRUE(IsLoaded("libasound.so"));
    ASSERT_NE(hints, nullptr);
    EXPECT_EQ(snd_device_name_free_hint(hints), 0);
}

} // namespace
