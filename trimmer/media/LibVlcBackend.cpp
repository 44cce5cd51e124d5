#include "trimmer/media/LibVlcBackend.h"

#include "trimmer/media/IFrameSink.h"

#include <glog/logging.h>
#include <vlc/vlc.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>

namespace trimmer {

namespace {

// One player with its frame buffer. The buffer is written by the decoder
// between lock and unlock and read by display, all on libvlc's threads.
struct SVlcPlayer
{
    libvlc_media_player_t* player = nullptr;
    std::mutex mutex;
    IFrameSink* sink = nullptr;
    std::vector<std::uint8_t> buffer;
    unsigned width = 0;
    unsigned height = 0;
    unsigned pitch = 0;
};

SVlcPlayer* Of(IMediaBackend::Player player)
{
    return static_cast<SVlcPlayer*>(player);
}

// The decoder's buffer may be taller than the picture (coded in whole
// macroblocks); the picture's own size is the video track's.
void UseVisibleSize(libvlc_media_player_t* player, unsigned* width, unsigned* height)
{
    libvlc_media_t* media = libvlc_media_player_get_media(player);
    if (media == nullptr) {
        return;
    }
    libvlc_media_track_t** tracks = nullptr;
    const unsigned count = libvlc_media_tracks_get(media, &tracks);
    for (unsigned i = 0; i < count; ++i) {
        const libvlc_media_track_t* track = tracks[i];
        if (track->i_type == libvlc_track_video && track->video != nullptr && track->video->i_width > 0 &&
            track->video->i_height > 0 && track->video->i_width <= *width && track->video->i_height <= *height) {
            *width = track->video->i_width;
            *height = track->video->i_height;
            break;
        }
    }
    libvlc_media_tracks_release(tracks, count);
    libvlc_media_release(media);
}

unsigned OnFormat(void** opaque, char* chroma, unsigned* width, unsigned* height, unsigned* pitches, unsigned* lines)
{
    SVlcPlayer* p = static_cast<SVlcPlayer*>(*opaque);
    std::memcpy(chroma, "RV32", 4);
    UseVisibleSize(p->player, width, height);
    std::lock_guard<std::mutex> lock(p->mutex);
    p->width = *width;
    p->height = *height;
    p->pitch = *width * 4;
    pitches[0] = p->pitch;
    lines[0] = *height;
    p->buffer.assign(static_cast<std::size_t>(p->pitch) * *height, 0);
    return 1;
}

void OnCleanup(void* /*opaque*/) {}

void* OnLock(void* opaque, void** planes)
{
    SVlcPlayer* p = static_cast<SVlcPlayer*>(opaque);
    p->mutex.lock();
    planes[0] = p->buffer.data();
    return nullptr;
}

void OnUnlock(void* opaque, void* /*picture*/, void* const* /*planes*/)
{
    static_cast<SVlcPlayer*>(opaque)->mutex.unlock();
}

void OnDisplay(void* opaque, void* /*picture*/)
{
    SVlcPlayer* p = static_cast<SVlcPlayer*>(opaque);
    std::lock_guard<std::mutex> lock(p->mutex);
    if (p->sink != nullptr && !p->buffer.empty()) {
        p->sink->OnFrame(p->buffer.data(), static_cast<int>(p->width), static_cast<int>(p->height),
                         static_cast<int>(p->pitch));
    }
}

void OnLog(void* /*data*/, int level, const libvlc_log_t* /*context*/, const char* format, va_list args)
{
    char text[1024];
    std::vsnprintf(text, sizeof text, format, args);
    if (level >= LIBVLC_ERROR) {
        LOG(WARNING) << "libvlc: " << text;
    } else if (level >= LIBVLC_WARNING) {
        LOG(INFO) << "libvlc: " << text;
    } else {
        VLOG(1) << "libvlc: " << text;
    }
}

} // namespace

LibVlcBackend::~LibVlcBackend()
{
    ReleaseInstance();
}

std::vector<std::string> LibVlcBackend::ArgumentsFromEnvironment()
{
    std::vector<std::string> words;
    const char* value = std::getenv("TAVRO_LIBVLC_ARGS");
    if (value == nullptr) {
        return words;
    }
    std::istringstream stream(value);
    std::string word;
    while (stream >> word) {
        words.push_back(word);
    }
    return words;
}

bool LibVlcBackend::CreateInstance()
{
    if (m_instance != nullptr) {
        return true;
    }
    const std::vector<std::string> words = ArgumentsFromEnvironment();
    std::vector<const char*> argv;
    for (const std::string& word : words) {
        argv.push_back(word.c_str());
    }
    m_instance = libvlc_new(static_cast<int>(argv.size()), argv.empty() ? nullptr : argv.data());
    if (m_instance == nullptr) {
        LOG(WARNING) << "libvlc_new failed: " << (libvlc_errmsg() != nullptr ? libvlc_errmsg() : "");
        return false;
    }
    libvlc_log_set(m_instance, OnLog, nullptr);
    return true;
}

void LibVlcBackend::ReleaseInstance()
{
    if (m_instance != nullptr) {
        libvlc_log_unset(m_instance);
        libvlc_release(m_instance);
        m_instance = nullptr;
    }
}

IMediaBackend::Player LibVlcBackend::OpenPlayer(const std::string& path)
{
    if (m_instance == nullptr) {
        return nullptr;
    }
    libvlc_media_t* media = libvlc_media_new_path(m_instance, path.c_str());
    if (media == nullptr) {
        LOG(WARNING) << "libvlc cannot make a medium of " << path;
        return nullptr;
    }
    libvlc_media_add_option(media, ":avcodec-hw=none");
    libvlc_media_player_t* mp = libvlc_media_player_new_from_media(media);
    libvlc_media_release(media);
    if (mp == nullptr) {
        LOG(WARNING) << "libvlc cannot make a player of " << path;
        return nullptr;
    }
    auto* p = new SVlcPlayer;
    p->player = mp;
    libvlc_video_set_callbacks(mp, OnLock, OnUnlock, OnDisplay, p);
    libvlc_video_set_format_callbacks(mp, OnFormat, OnCleanup);
    return p;
}

void LibVlcBackend::SetFrameSink(Player player, IFrameSink* sink)
{
    SVlcPlayer* p = Of(player);
    std::lock_guard<std::mutex> lock(p->mutex);
    p->sink = sink;
}

void LibVlcBackend::Play(Player player)
{
    libvlc_media_player_play(Of(player)->player);
}

void LibVlcBackend::SetPause(Player player, bool pause)
{
    libvlc_media_player_set_pause(Of(player)->player, pause ? 1 : 0);
}

void LibVlcBackend::SetTime(Player player, std::int64_t milliseconds)
{
    libvlc_media_player_set_time(Of(player)->player, milliseconds);
}

std::int64_t LibVlcBackend::GetTime(Player player)
{
    return libvlc_media_player_get_time(Of(player)->player);
}

std::int64_t LibVlcBackend::GetLength(Player player)
{
    return libvlc_media_player_get_length(Of(player)->player);
}

int LibVlcBackend::GetState(Player player)
{
    return static_cast<int>(libvlc_media_player_get_state(Of(player)->player));
}

void LibVlcBackend::Stop(Player player)
{
    SVlcPlayer* p = Of(player);
    libvlc_media_player_stop(p->player);
    std::lock_guard<std::mutex> lock(p->mutex);
    p->sink = nullptr;
}

void LibVlcBackend::ReleasePlayer(Player player)
{
    SVlcPlayer* p = Of(player);
    libvlc_media_player_release(p->player);
    delete p;
}

} // namespace trimmer
