// The PulseAudio and ALSA entry points that the device lists call, defined
// here and forwarded to the libraries opened at the first call
// (CLazyLibrary). A program links this instead of libpulse and libasound:
// the two and the codec libraries libpulse pulls in are no longer loaded
// before its window shows. Without a library every call fails the way the
// library reports a missing server or device.
#include "framework/system/LazyLibrary.h"

#include <alsa/asoundlib.h>
#include <pulse/pulseaudio.h>

namespace {

CLazyLibrary& Pulse()
{
    static CLazyLibrary library("libpulse.so.0");
    return library;
}

CLazyLibrary& Alsa()
{
    static CLazyLibrary library("libasound.so.2");
    return library;
}

} // namespace

extern "C" {

pa_mainloop* pa_mainloop_new(void)
{
    TAVRO_LAZY_FUNCTION(Pulse, pa_mainloop_new);
    return real != nullptr ? real() : nullptr;
}

void pa_mainloop_free(pa_mainloop* loop)
{
    TAVRO_LAZY_FUNCTION(Pulse, pa_mainloop_free);
    if (real != nullptr)
        real(loop);
}

pa_mainloop_api* pa_mainloop_get_api(pa_mainloop* loop)
{
    TAVRO_LAZY_FUNCTION(Pulse, pa_mainloop_get_api);
    return real != nullptr ? real(loop) : nullptr;
}

int pa_mainloop_prepare(pa_mainloop* loop, int timeout)
{
    TAVRO_LAZY_FUNCTION(Pulse, pa_mainloop_prepare);
    return real != nullptr ? real(loop, timeout) : -1;
}

int pa_mainloop_poll(pa_mainloop* loop)
{
    TAVRO_LAZY_FUNCTION(Pulse, pa_mainloop_poll);
    return real != nullptr ? real(loop) : -1;
}

int pa_mainloop_dispatch(pa_mainloop* loop)
{
    TAVRO_LAZY_FUNCTION(Pulse, pa_mainloop_dispatch);
    return real != nullptr ? real(loop) : -1;
}

pa_context* pa_context_new(pa_mainloop_api* api, const char* name)
{
    TAVRO_LAZY_FUNCTION(Pulse, pa_context_new);
    return real != nullptr ? real(api, name) : nullptr;
}

void pa_context_unref(pa_context* context)
{
    TAVRO_LAZY_FUNCTION(Pulse, pa_context_unref);
    if (real != nullptr)
        real(context);
}

int pa_context_connect(pa_context* context, const char* server, pa_context_flags_t flags, const pa_spawn_api* api)
{
    TAVRO_LAZY_FUNCTION(Pulse, pa_context_connect);
    return real != nullptr ? real(context, server, flags, api) : -1;
}

void pa_context_disconnect(pa_context* context)
{
    TAVRO_LAZY_FUNCTION(Pulse, pa_context_disconnect);
    if (real != nullptr)
        real(context);
}

pa_context_state_t pa_context_get_state(const pa_context* context)
{
    TAVRO_LAZY_FUNCTION(Pulse, pa_context_get_state);
    return real != nullptr ? real(context) : PA_CONTEXT_FAILED;
}

void pa_context_set_state_callback(pa_context* context, pa_context_notify_cb_t callback, void* user)
{
    TAVRO_LAZY_FUNCTION(Pulse, pa_context_set_state_callback);
    if (real != nullptr)
        real(context, callback, user);
}

pa_operation* pa_context_get_source_info_list(pa_context* context, pa_source_info_cb_t callback, void* user)
{
    TAVRO_LAZY_FUNCTION(Pulse, pa_context_get_source_info_list);
    return real != nullptr ? real(context, callback, user) : nullptr;
}

void pa_operation_cancel(pa_operation* operation)
{
    TAVRO_LAZY_FUNCTION(Pulse, pa_operation_cancel);
    if (real != nullptr)
        real(operation);
}

void pa_operation_unref(pa_operation* operation)
{
    TAVRO_LAZY_FUNCTION(Pulse, pa_operation_unref);
    if (real != nullptr)
        real(operation);
}

int snd_device_name_hint(int card, const char* iface, void*** hints)
{
    TAVRO_LAZY_FUNCTION(Alsa, snd_device_name_hint);
    return real != nullptr ? real(card, iface, hints) : -ENOENT;
}

char* snd_device_name_get_hint(const void* hint, const char* id)
{
    TAVRO_LAZY_FUNCTION(Alsa, snd_device_name_get_hint);
    return real != nullptr ? real(hint, id) : nullptr;
}

int snd_device_name_free_hint(void** hints)
{
    TAVRO_LAZY_FUNCTION(Alsa, snd_device_name_free_hint);
    return real != nullptr ? real(hints) : -ENOENT;
}

} // extern "C"
