#include "publishing/TavroYunApi.h"

#include "publishing/DigestText.h"
#include "publishing/MemoryBody.h"
#include "publishing/UrlText.h"

#include <curl/curl.h>
#include <glog/logging.h>

#include <memory>

namespace {

std::string TokenHeader(const std::string& token)
{
    // "token;" is libcurl's way of sending a header with an empty value.
    return token.empty() ? std::string("token;") : "token: " + token;
}

} // namespace

CTavroYunApi::CTavroYunApi(std::string baseUrl, std::string siteCode, std::string userName, std::string md5Passwd)
    : m_strBaseUrl(std::move(baseUrl)), m_strSiteCode(std::move(siteCode)), m_strUserName(std::move(userName)),
      m_strMd5Passwd(std::move(md5Passwd))
{
    CCurlGlobal::Ensure();
}

void CTavroYunApi::SetToken(std::string token)
{
    m_strToken = std::move(token);
    m_bLogin = true;
}

bool CTavroYunApi::HasService(const char* operation) const
{
    if (!m_strBaseUrl.empty())
        return true;
    LOG(WARNING) << "The cloud API address is not set: publishing is off (" << operation << " not sent).";
    return false;
}

std::string CTavroYunApi::ProbeFailure() const
{
    if (m_strProbeUrl.empty()) {
        LOG(INFO) << "No online probe address is set; the login goes ahead without a probe.";
        return std::string();
    }
    std::unique_ptr<CURL, void (*)(CURL*)> handle(curl_easy_init(), curl_easy_cleanup);
    if (!handle)
        return "the online probe could not be set up";
    curl_easy_setopt(handle.get(), CURLOPT_URL, m_strProbeUrl.c_str());
    curl_easy_setopt(handle.get(), CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(handle.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle.get(), CURLOPT_CONNECTTIMEOUT, m_timeouts.probeSeconds);
    curl_easy_setopt(handle.get(), CURLOPT_TIMEOUT, m_timeouts.probeSeconds);
    const CURLcode result = curl_easy_perform(handle.get());
    if (result == CURLE_OK)
        return std::string();
    // The probe address is a bare service address: it carries no query.
    return "the online probe of " + m_strProbeUrl + " failed: " + curl_easy_strerror(result);
}

void CTavroYunApi::Authorize(std::string& text, int& state, const std::atomic<bool>* stop)
{
    text.clear();
    if (!HasService("authorize")) {
        text = "no cloud service address is set";
        state = 1;
        return;
    }
    if (std::string failure = ProbeFailure(); !failure.empty()) {
        LOG(WARNING) << "Cannot connect to internet when yunpan authorize.";
        text = std::move(failure);
        state = 1;
        return;
    }
    state = 0;
    std::string url = m_strBaseUrl + "/authorize?uid=" + UrlEncodeUtf8(m_strUserName) +
                      "&md5passwd=" + UrlEncodeUtf8(m_strMd5Passwd) + "&sitecode=" + UrlEncodeUtf8(m_strSiteCode);
    HttpReply reply = HttpGet(url, std::string(), stop);
    if (reply.body.empty()) {
        // The query carries the password digest: the address is logged without it.
        LOG(WARNING) << "Login timeout. url = " << m_strBaseUrl << "/authorize";
        state = 2;
    }
    if (reply.status == 200) {
        text = reply.body;
        return;
    }
    text = "login:--status code:" + std::to_string(reply.status) + " content:" + reply.body +
           " content_size:" + std::to_string(reply.length);
}

HttpReply CTavroYunApi::HttpGet(const std::string& url, const std::string& token, const std::atomic<bool>* stop)
{
    return BodilessRequest(HttpMethod::Get, url, token, stop);
}

HttpReply CTavroYunApi::HttpPost(const std::string& url, const std::string& token, const std::atomic<bool>* stop)
{
    return BodilessRequest(HttpMethod::EmptyPost, url, token, stop);
}

HttpReply CTavroYunApi::BodilessRequest(HttpMethod method, const std::string& url, const std::string& token,
                                        const std::atomic<bool>* stop)
{
    HttpRequest request;
    request.url = url;
    request.method = method;
    if (!token.empty())
        request.headers.push_back(TokenHeader(token));
    request.redirects = token.empty() ? RedirectPolicy::Follow : RedirectPolicy::SameOrigin;
    request.limits = {m_timeouts.connectSeconds, m_timeouts.totalSeconds, 0, 0};
    request.stop = stop;
    return CHttpTransport::Perform(request);
}

HttpReply CTavroYunApi::BodyPost(const std::string& url, IRequestBody& body, long totalSeconds, bool lowSpeedLimit,
                                 const std::atomic<bool>* stop)
{
    HttpRequest request;
    request.url = url;
    request.method = HttpMethod::BodyPost;
    // Empty "Content-Type:" and "Expect:" lines remove libcurl's defaults:
    // the body goes at once and without a content type.
    request.headers = {TokenHeader(m_strToken), "Content-Type:", "Expect:"};
    request.body = &body;
    request.redirects = RedirectPolicy::None;
    request.limits = {m_timeouts.connectSeconds, totalSeconds, 0, 0};
    if (lowSpeedLimit) {
        request.limits.lowSpeedBytesPerSecond = m_timeouts.lowSpeedBytesPerSecond;
        request.limits.lowSpeedSeconds = m_timeouts.lowSpeedSeconds;
    }
    request.stop = stop;
    return CHttpTransport::Perform(request);
}

HttpReply CTavroYunApi::UploadWithHash(const std::string& path, const Sha1Digest& fileHash,
                                       const std::atomic<bool>* stop)
{
    if (!HasService("uploadwithhash"))
        return HttpReply();
    return HttpPost(m_strBaseUrl + "/uploadwithhash?path=" + UrlEncodeUtf8(path) +
                        "&hash=" + UrlEncodeUtf8(Base64EncodeDigest(fileHash)),
                    m_strToken, stop);
}

HttpReply CTavroYunApi::QueryBlocks(std::string_view digests, const std::atomic<bool>* stop)
{
    if (!HasService("queryblocks"))
        return HttpReply();
    CMemoryBody body(digests);
    return BodyPost(m_strBaseUrl + "/queryblocks", body, m_timeouts.totalSeconds, false, stop);
}

HttpReply CTavroYunApi::BlockUploads(IRequestBody& body, const std::atomic<bool>* stop)
{
    if (!HasService("blockuploads"))
        return HttpReply();
    return BodyPost(m_strBaseUrl + "/blockuploads", body, m_timeouts.uploadTotalSeconds, true, stop);
}

HttpReply CTavroYunApi::UploadWithBlocks(const std::string& path, std::uint64_t sizeBytes, std::string_view blockList,
                                         const std::atomic<bool>* stop)
{
    if (!HasService("uploadwithblocks"))
        return HttpReply();
    CMemoryBody body(blockList);
    return BodyPost(m_strBaseUrl + "/uploadwithblocks?path=" + UrlEncodeUtf8(path) +
                        "&size=" + std::to_string(sizeBytes),
                    body, m_timeouts.joinTotalSeconds, false, stop);
}

HttpReply CTavroYunApi::CreateShare(const std::string& dirname, const std::string& basenames,
                                    const std::atomic<bool>* stop)
{
    if (!HasService("shares/moxcreate"))
        return HttpReply();
    return HttpPost(m_strBaseUrl + "/shares/moxcreate?dirname=" + UrlEncodeUtf8(dirname) +
                        "&basenames=" + UrlEncodeUtf8(basenames) + "&shortId=true",
                    m_strToken, stop);
}
