#pragma once

#include "publishing/BlockRecord.h"
#include "publishing/HttpTransport.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

// Time limits of the cloud client's requests, in seconds.
struct YunTimeouts
{
    long connectSeconds = 10;
    // Every request but the two below.
    long totalSeconds = 30;
    // uploadwithblocks: the service joins a whole file before it answers.
    long joinTotalSeconds = 120;
    // blockuploads carries two blocks (1 MiB); a stalled peer is caught by the
    // low-speed limit long before the total limit.
    long uploadTotalSeconds = 1200;
    long lowSpeedBytesPerSecond = 1024;
    long lowSpeedSeconds = 60;
    // The online probe before a login.
    long probeSeconds = 5;
};

// Client of the cloud storage service: one plain HTTP request per operation.
// Built and logged in on the GUI thread; afterwards the upload workers use it
// from their threads at the same time, which is safe because every request
// keeps its state in locals and its own body reader. Hold it by
// std::shared_ptr so that a stopped worker still inside a request keeps it
// alive.
//
// Never logged: the password digest, the token, request headers and the
// query of a login.
class CTavroYunApi
{
public:
    // baseUrl is the cloud API address followed by "/api"; an empty one
    // means publishing is off, and every operation fails without a request.
    CTavroYunApi(std::string baseUrl, std::string siteCode, std::string userName, std::string md5Passwd);

    CTavroYunApi(const CTavroYunApi&) = delete;
    CTavroYunApi& operator=(const CTavroYunApi&) = delete;

    // The address Authorize probes for a connection first; empty skips the
    // probe.
    void SetOnlineProbeUrl(std::string url) { m_strProbeUrl = std::move(url); }
    void SetTimeouts(const YunTimeouts& timeouts) { m_timeouts = timeouts; }

    void SetToken(std::string token);
    bool IsLogin() const { return m_bLogin.load(); }

    // Logs in. state: 0 a request was made (text is the reply body for
    // status 200, else "login:--status code:%d content:%s content_size:%d");
    // 1 offline (no request; text says why: no service address, or the
    // probe's address and libcurl's reason); 2 the reply was empty (time-out
    // included). The caller takes "token" from the JSON text.
    void Authorize(std::string& text, int& state, const std::atomic<bool>* stop = nullptr);

    // Offers a file by its hash (SHA-1 over its block digests). 200 stored,
    // 404 unknown content, 400 refused.
    HttpReply UploadWithHash(const std::string& path, const Sha1Digest& fileHash,
                             const std::atomic<bool>* stop = nullptr);

    // Asks which of the blocks (20-byte digests back to back) the service
    // holds; 200 answers block records.
    HttpReply QueryBlocks(std::string_view digests, const std::atomic<bool>* stop = nullptr);

    // Sends raw block bytes read from body; 200 answers the records of the
    // blocks received with their new ids.
    HttpReply BlockUploads(IRequestBody& body, const std::atomic<bool>* stop = nullptr);

    // Joins blocks (36-byte entries, file order) into the file at path.
    // 200 stored, 404 blocks missing, 400 refused.
    HttpReply UploadWithBlocks(const std::string& path, std::uint64_t sizeBytes, std::string_view blockList,
                               const std::atomic<bool>* stop = nullptr);

    // Creates a share; the JSON reply's "shareid" is its short id.
    HttpReply CreateShare(const std::string& dirname, const std::string& basenames,
                          const std::atomic<bool>* stop = nullptr);

    // GET with redirects followed; a "token: %s" header when token is not
    // empty (and then redirects only within the same host).
    HttpReply HttpGet(const std::string& url, const std::string& token, const std::atomic<bool>* stop = nullptr);

    // POST with an empty body, redirects followed as HttpGet does.
    HttpReply HttpPost(const std::string& url, const std::string& token, const std::atomic<bool>* stop = nullptr);

    const std::string& BaseUrl() const { return m_strBaseUrl; }
    const std::string& UserName() const { return m_strUserName; }

private:
    HttpReply BodilessRequest(HttpMethod method, const std::string& url, const std::string& token,
                              const std::atomic<bool>* stop);
    HttpReply BodyPost(const std::string& url, IRequestBody& body, long totalSeconds, bool lowSpeedLimit,
                       const std::atomic<bool>* stop);
    // Empty when the probe connected (or there is none), else why not.
    std::string ProbeFailure() const;
    bool HasService(const char* operation) const;

    std::string m_strBaseUrl;
    std::string m_strSiteCode;
    std::string m_strUserName;
    std::string m_strMd5Passwd;
    std::string m_strToken;
    std::atomic<bool> m_bLogin{false};
    std::string m_strProbeUrl;
    YunTimeouts m_timeouts;
};
