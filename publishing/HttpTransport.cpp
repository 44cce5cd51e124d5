#include "publishing/HttpTransport.h"

#include <curl/curl.h>
#include <glog/logging.h>

#include <memory>
#include <mutex>
#include <new>

namespace {

// A reply body larger than this is no reply of the cloud service, the update
// page or the statistics endpoint; the transfer is abandoned.
constexpr std::size_t MAX_REPLY_BYTES = 64u * 1024 * 1024;
constexpr int MAX_REDIRECTS = 5;
constexpr int STOP_POLL_MS = 100;

struct CurlEasyDeleter
{
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct CurlMultiDeleter
{
    void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
};
struct CurlListDeleter
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct CurlUrlDeleter
{
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// What the callbacks of one transfer share.
struct TransferState
{
    std::string body;
    IRequestBody* reader = nullptr;
    const std::atomic<bool>* stop = nullptr;

    bool Stopping() const { return stop != nullptr && stop->load(); }
};

std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* state = static_cast<TransferState*>(user);
    std::size_t bytes = size * count;
    if (state->body.size() + bytes > MAX_REPLY_BYTES) {
        LOG(ERROR) << "Reply larger than " << MAX_REPLY_BYTES << " bytes; transfer abandoned.";
        return 0;
    }
    try {
        state->body.append(data, bytes);
    } catch (const std::bad_alloc&) {
        LOG(ERROR) << "Failed to allocate memory.\n";
        state->body.clear();
        state->body.shrink_to_fit();
        return 0;
    }
    return bytes;
}

std::size_t OnRead(char* buffer, std::size_t size, std::size_t count, void* user)
{
    auto* state = static_cast<TransferState*>(user);
    std::size_t bytes = size * count;
    if (bytes == 0)
        return 0;
    if (state->Stopping())
        return CURL_READFUNC_ABORT;
    std::size_t read = state->reader->Read(buffer, bytes);
    if (read == IRequestBody::ABORT)
        return CURL_READFUNC_ABORT;
    return read;
}

int OnTransferInfo(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<TransferState*>(user)->Stopping() ? 1 : 0;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

bool IsRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::string UrlPart(CURLU* url, CURLUPart part)
{
    char* value = nullptr;
    if (curl_url_get(url, part, &value, CURLU_DEFAULT_PORT) != CURLUE_OK)
        return std::string();
    std::string text(value);
    curl_free(value);
    return text;
}

class CCurlGlobalState
{
public:
    CCurlGlobalState()
    {
        CURLcode code = curl_global_init(CURL_GLOBAL_ALL);
        if (code != CURLE_OK)
            LOG(ERROR) << "curl_global_init failed: " << curl_easy_strerror(code);
    }
    ~CCurlGlobalState() { curl_global_cleanup(); }
};

// One transfer without any redirect handling of its own beyond what the
// policy asks of libcurl. redirectUrl receives the address a 3xx reply names.
HttpReply RunTransfer(const HttpRequest& request, const std::string& url, HttpMethod method, std::string* redirectUrl)
{
    HttpReply reply;
    std::unique_ptr<CURL, CurlEasyDeleter> easy(curl_easy_init());
    std::unique_ptr<CURLM, CurlMultiDeleter> multi(curl_multi_init());
    if (!easy || !multi)
        return reply;

    std::unique_ptr<curl_slist, CurlListDeleter> headers;
    for (const std::string& line : request.headers) {
        curl_slist* list = curl_slist_append(headers.get(), line.c_str());
        if (list == nullptr)
            return reply;
        headers.release();
        headers.reset(list);
    }

    TransferState state;
    state.reader = request.body;
    state.stop = request.stop;
    char errorText[CURL_ERROR_SIZE] = {};
    CURL* handle = easy.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect never leads from https to http.
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, StartsWith(url, "https:") ? "https" : "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, request.redirects == RedirectPolicy::Follow ? 1L : 0L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, static_cast<long>(MAX_REDIRECTS));
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, request.limits.connectSeconds);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, request.limits.totalSeconds);
    if (request.limits.lowSpeedSeconds > 0) {
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, request.limits.lowSpeedBytesPerSecond);
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, request.limits.lowSpeedSeconds);
    }
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, OnWrite);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, OnTransferInfo);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &state);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    if (headers)
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());

    switch (method) {
    case HttpMethod::Get:
        curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
        break;
    case HttpMethod::EmptyPost:
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, "");
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, 0L);
        break;
    case HttpMethod::BodyPost:
        if (request.body == nullptr)
            return reply;
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        curl_easy_setopt(handle, CURLOPT_READFUNCTION, OnRead);
        curl_easy_setopt(handle, CURLOPT_READDATA, &state);
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->Length()));
        break;
    }

    // The multi interface lets the wait for the peer wake up every tenth of
    // a second to look at the stop flag, even while no byte moves.
    if (curl_multi_add_handle(multi.get(), handle) != CURLM_OK)
        return reply;
    CURLcode result = CURLE_OK;
    bool stopped = false;
    for (;;) {
        int running = 0;
        CURLMcode code = curl_multi_perform(multi.get(), &running);
        if (code != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (running == 0) {
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
                if (message->msg == CURLMSG_DONE)
                    result = message->data.result;
            }
            break;
        }
        if (state.Stopping()) {
            stopped = true;
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        curl_multi_poll(multi.get(), nullptr, 0, STOP_POLL_MS, nullptr);
    }

    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    if (redirectUrl != nullptr && !stopped) {
        char* location = nullptr;
        if (curl_easy_getinfo(handle, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location != nullptr)
            *redirectUrl = location;
    }
    curl_multi_remove_handle(multi.get(), handle);

    if (result != CURLE_OK) {
        // libcurl's texts name hosts and ports, never a query.
        LOG(WARNING) << "curl_easy_perform() failed: "
                     << (errorText[0] != '\0' ? errorText : curl_easy_strerror(result));
    }
    if (result != CURLE_OK) {
        // A reply cut off (stopped, timed out, connection lost) after its
        // status line is no answer of the service: it must not pass for one.
        reply.status = 0;
        return reply;
    }
    reply.status = static_cast<int>(status);
    reply.body = std::move(state.body);
    reply.length = reply.body.size();
    return reply;
}

} // namespace

void CCurlGlobal::Ensure()
{
    static CCurlGlobalState state;
}

HttpReply CHttpTransport::Perform(const HttpRequest& request)
{
    CCurlGlobal::Ensure();
    std::string url = request.url;
    HttpMethod method = request.method;
    for (int hop = 0;; ++hop) {
        std::string redirectUrl;
        HttpReply reply = RunTransfer(request, url, method, &redirectUrl);
        if (request.redirects != RedirectPolicy::SameOrigin || !IsRedirectStatus(reply.status) || redirectUrl.empty())
            return reply;
        if (hop == MAX_REDIRECTS) {
            LOG(WARNING) << "Too many redirects; the last one is not followed.";
            return reply;
        }
        if (!IsSameOrigin(url, redirectUrl)) {
            LOG(WARNING) << "Redirect to another host not followed: " << WithoutQuery(redirectUrl);
            return reply;
        }
        // As browsers do: 307 and 308 repeat the request, the others fetch.
        if (reply.status != 307 && reply.status != 308)
            method = HttpMethod::Get;
        url = redirectUrl;
    }
}

std::string CHttpTransport::WithoutQuery(const std::string& url)
{
    return url.substr(0, url.find_first_of("?#"));
}

bool CHttpTransport::IsSameOrigin(const std::string& left, const std::string& right)
{
    std::unique_ptr<CURLU, CurlUrlDeleter> a(curl_url());
    std::unique_ptr<CURLU, CurlUrlDeleter> b(curl_url());
    if (!a || !b || curl_url_set(a.get(), CURLUPART_URL, left.c_str(), 0) != CURLUE_OK ||
        curl_url_set(b.get(), CURLUPART_URL, right.c_str(), 0) != CURLUE_OK)
        return false;
    for (CURLUPart part : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
        std::string first = UrlPart(a.get(), part);
        if (first.empty() || first != UrlPart(b.get(), part))
            return false;
    }
    return true;
}
