#include "media/devices/SystemDeviceProbe.h"

#include <alsa/asoundlib.h>
#include <glog/logging.h>
#include <linux/videodev2.h>
#include <pulse/pulseaudio.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>

namespace {

// The number of a "video<N>" node name, or -1.
long VideoNodeNumber(const char* name)
{
    if (std::strncmp(name, "video", 5) != 0 || name[5] == '\0')
        return -1;
    char* end = nullptr;
    const long number = std::strtol(name + 5, &end, 10);
    return *end == '\0' && number >= 0 ? number : -1;
}

V4l2NodeRecord QueryNode(const std::string& path)
{
    V4l2NodeRecord record;
    record.path = path;
    const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return record;
    v4l2_capability capability{};
    if (::ioctl(fd, VIDIOC_QUERYCAP, &capability) == 0) {
        record.queried = true;
        record.capabilities = capability.capabilities;
        record.deviceCaps = capability.device_caps;
        const char* card = reinterpret_cast<const char*>(capability.card);
        record.card.assign(card, strnlen(card, sizeof(capability.card)));
    }
    ::close(fd);
    return record;
}

// One listing of the PulseAudio sources on a private main loop, given up at
// a deadline.
class CPulseSourceListing
{
public:
    explicit CPulseSourceListing(int timeLimitMs)
        : m_deadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeLimitMs))
    {
    }

    ~CPulseSourceListing()
    {
        if (m_context) {
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
        }
        if (m_loop)
            pa_mainloop_free(m_loop);
    }

    std::optional<std::vector<PulseSourceRecord>> Run()
    {
        m_loop = pa_mainloop_new();
        if (!m_loop)
            return std::nullopt;
        m_context = pa_context_new(pa_mainloop_get_api(m_loop), "Tavro device list");
        if (!m_context)
            return std::nullopt;
        pa_context_set_state_callback(m_context, &CPulseSourceListing::OnState, this);
        if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return std::nullopt;
        if (!RunUntil([this] { return m_state != EState::Connecting; }) || m_state != EState::Ready)
            return std::nullopt;
        pa_operation* operation = pa_context_get_source_info_list(m_context, &CPulseSourceListing::OnSource, this);
        if (!operation)
            return std::nullopt;
        const bool listed = RunUntil([this] { return m_listEnded; });
        pa_operation_cancel(operation);
        pa_operation_unref(operation);
        if (!listed || m_listFailed)
            return std::nullopt;
        return m_sources;
    }

private:
    enum class EState
    {
        Connecting,
        Ready,
        Failed
    };

    template <typename Done>
    bool RunUntil(Done done)
    {
        while (!done()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::microseconds>(m_deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            if (pa_mainloop_prepare(m_loop, static_cast<int>(left.count())) < 0 || pa_mainloop_poll(m_loop) < 0 ||
                pa_mainloop_dispatch(m_loop) < 0)
                return false;
        }
        return true;
    }

    static void OnState(pa_context* context, void* self)
    {
        auto* listing = static_cast<CPulseSourceListing*>(self);
        switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY:
            listing->m_state = EState::Ready;
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            listing->m_state = EState::Failed;
            break;
        default:
            break;
        }
    }

    static void OnSource(pa_context*, const pa_source_info* info, int eol, void* self)
    {
        auto* listing = static_cast<CPulseSourceListing*>(self);
        if (eol != 0) {
            listing->m_listFailed = eol < 0;
            listing->m_listEnded = true;
            return;
        }
        PulseSourceRecord record;
        record.name = info->name ? info->name : "";
        record.description = info->description ? info->description : "";
        record.isMonitor = info->monitor_of_sink != PA_INVALID_INDEX;
        listing->m_sources.push_back(std::move(record));
    }

    std::chrono::steady_clock::time_point m_deadline;
    pa_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    EState m_state = EState::Connecting;
    bool m_listEnded = false;
    bool m_listFailed = false;
    std::vector<PulseSourceRecord> m_sources;
};

std::string HintValue(void* hint, const char* id)
{
    char* value = snd_device_name_get_hint(hint, id);
    if (!value)
        return {};
    std::string text(value);
    std::free(value);
    return text;
}

} // namespace

std::optional<std::vector<V4l2NodeRecord>> CSystemDeviceProbe::VideoNodes()
{
    std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(m_deviceFolder.c_str()), &::closedir);
    if (!folder) {
        PLOG(WARNING) << "Cannot read " << m_deviceFolder;
        return std::nullopt;
    }
    std::vector<std::pair<long, std::string>> names;
    while (const dirent* entry = ::readdir(folder.get())) {
        const long number = VideoNodeNumber(entry->d_name);
        if (number >= 0)
            names.emplace_back(number, entry->d_name);
    }
    std::sort(names.begin(), names.end());
    std::vector<V4l2NodeRecord> nodes;
    for (const auto& [number, name] : names)
        nodes.push_back(QueryNode(m_deviceFolder + "/" + name));
    return nodes;
}

std::optional<std::vector<PulseSourceRecord>> CSystemDeviceProbe::PulseSources()
{
    CPulseSourceListing listing(m_pulseTimeLimitMs);
    std::optional<std::vector<PulseSourceRecord>> sources = listing.Run();
    if (!sources)
        LOG(INFO) << "No PulseAudio server answered; listing ALSA capture devices";
    return sources;
}

std::optional<std::vector<AlsaHintRecord>> CSystemDeviceProbe::AlsaHints()
{
    void** hints = nullptr;
    if (snd_device_name_hint(-1, "pcm", &hints) < 0 || !hints) {
        LOG(WARNING) << "ALSA cannot list its devices";
        return std::nullopt;
    }
    std::vector<AlsaHintRecord> records;
    for (void** hint = hints; *hint != nullptr; ++hint)
        records.push_back({HintValue(*hint, "NAME"), HintValue(*hint, "DESC"), HintValue(*hint, "IOID")});
    snd_device_name_free_hint(hints);
    return records;
}
