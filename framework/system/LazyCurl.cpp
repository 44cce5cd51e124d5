// libcurl's entry points that the suite calls, defined here and forwarded to
// the library opened at the first call (CLazyLibrary). A program links this
// instead of libcurl: the library and the two dozen it pulls in (TLS,
// Kerberos, LDAP, SSH, ...) are no longer loaded before its window shows.
// Calls and their results are those of libcurl; without the library every
// call fails the way libcurl reports an unusable state.
#include "framework/system/LazyLibrary.h"

// The checking macros of curl.h would take the place of the definitions.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <cstdarg>

namespace {

CLazyLibrary& Curl()
{
    static CLazyLibrary library("libcurl.so.4");
    return library;
}

} // namespace

extern "C" {

CURLcode curl_global_init(long flags)
{
    TAVRO_LAZY_FUNCTION(Curl, curl_global_init);
    return real != nullptr ? real(flags) : CURLE_FAILED_INIT;
}

void curl_global_cleanup(void)
{
    TAVRO_LAZY_FUNCTION(Curl, curl_global_cleanup);
    if (real != nullptr)
        real();
}

CURL* curl_easy_init(void)
{
    TAVRO_LAZY_FUNCTION(Curl, curl_easy_init);
    return real != nullptr ? real() : nullptr;
}

void curl_easy_cleanup(CURL* handle)
{
    TAVRO_LAZY_FUNCTION(Curl, curl_easy_cleanup);
    if (real != nullptr)
        real(handle);
}

// Every option takes one argument whose type the option's number range
// names; it is read as that type and passed on.
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...)
{
    TAVRO_LAZY_FUNCTION(Curl, curl_easy_setopt);
    va_list arguments;
    va_start(arguments, option);
    CURLcode result = CURLE_FAILED_INIT;
    if (real != nullptr) {
        if (option < CURLOPTTYPE_OBJECTPOINT)
            result = real(handle, option, va_arg(arguments, long));
        else if (option < CURLOPTTYPE_FUNCTIONPOINT)
            result = real(handle, option, va_arg(arguments, void*));
        else if (option < CURLOPTTYPE_OFF_T)
            result = real(handle, option, va_arg(arguments, void (*)()));
        else if (option < CURLOPTTYPE_BLOB)
            result = real(handle, option, va_arg(arguments, curl_off_t));
        else
            result = real(handle, option, va_arg(arguments, void*));
    }
    va_end(arguments);
    return result;
}

CURLcode curl_easy_perform(CURL* handle)
{
    TAVRO_LAZY_FUNCTION(Curl, curl_easy_perform);
    return real != nullptr ? real(handle) : CURLE_FAILED_INIT;
}

// Every item is answered through one pointer.
CURLcode curl_easy_getinfo(CURL* handle, CURLINFO item, ...)
{
    TAVRO_LAZY_FUNCTION(Curl, curl_easy_getinfo);
    va_list arguments;
    va_start(arguments, item);
    void* answer = va_arg(arguments, void*);
    va_end(arguments);
    return real != nullptr ? real(handle, item, answer) : CURLE_FAILED_INIT;
}

const char* curl_easy_strerror(CURLcode code)
{
    TAVRO_LAZY_FUNCTION(Curl, curl_easy_strerror);
    return real != nullptr ? real(code) : "libcurl cannot be loaded";
}

char* curl_easy_escape(CURL* handle, const char* text, int length)
{
    TAVRO_LAZY_FUNCTION(Curl, curl_easy_escape);
    return real != nullptr ? real(handle, text, length) : nullptr;
}

void curl_free(void* pointer)
{
    TAVRO_LAZY_FUNCTION(Curl, curl_free);
    if (real != nullptr)
        real(pointer);
}

curl_slist* curl_slist_append(curl_slist* list, const char* text)
{
    TAVRO_LAZY_FUNCTION(Curl, curl_slist_append);
    return real != nullptr ? real(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list)
{
    TAVRO_LAZY_FUNCTION(Curl, curl_slist_free_all);
    if (real != nullptr)
        real(list);
}

CURLU* curl_url(void)
{
    TAVRO_LAZY_FUNCTION(Curl, curl_url);
    return real != nullptr ? real() : nullptr;
}

void curl_url_cleanup(CURLU* url)
{
    TAVRO_LAZY_FUNCTION(Curl, curl_url_cleanup);
    if (real != nullptr)
        real(url);
}

CURLUcode curl_url_set(CURLU* url, CURLUPart part, const char* content, unsigned int flags)
{
    TAVRO_LAZY_FUNCTION(Curl, curl_url_set);
    return real != nullptr ? real(url, part, content, flags) : CURLUE_OUT_OF_MEMORY;
}

CURLUcode curl_url_get(CURLU* url, CURLUPart part, char** content, unsigned int flags)
{
    TAVRO_LAZY_FUNCTION(Curl, curl_url_get);
    return real != nullptr ? real(url, part, content, flags) : CURLUE_OUT_OF_MEMORY;
}

CURLM* curl_multi_init(void)
{
    TAVRO_LAZY_FUNCTION(Curl, curl_multi_init);
    return real != nullptr ? real() : nullptr;
}

CURLMcode curl_multi_cleanup(CURLM* multi)
{
    TAVRO_LAZY_FUNCTION(Curl, curl_multi_cleanup);
    return real != nullptr ? real(multi) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* handle)
{
    TAVRO_LAZY_FUNCTION(Curl, curl_multi_add_handle);
    return real != nullptr ? real(multi, handle) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* handle)
{
    TAVRO_LAZY_FUNCTION(Curl, curl_multi_remove_handle);
    return real != nullptr ? real(multi, handle) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_perform(CURLM* multi, int* running)
{
    TAVRO_LAZY_FUNCTION(Curl, curl_multi_perform);
    return real != nullptr ? real(multi, running) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd extra[], unsigned int count, int timeoutMs, int* ready)
{
    TAVRO_LAZY_FUNCTION(Curl, curl_multi_poll);
    return real != nullptr ? real(multi, extra, count, timeoutMs, ready) : CURLM_INTERNAL_ERROR;
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* left)
{
    TAVRO_LAZY_FUNCTION(Curl, curl_multi_info_read);
    return real != nullptr ? real(multi, left) : nullptr;
}

} // extern "C"
