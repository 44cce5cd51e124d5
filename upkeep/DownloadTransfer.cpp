#include "upkeep/DownloadTransfer.h"

#include "framework/system/AsciiText.h"
#include "framework/system/Path.h"
#include "framework/window/Wnd.h"

#include <curl/curl.h>
#include <glog/logging.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

struct SDownloadShared
{
    HWND target = nullptr;
    std::string url;
    std::string filePath;
    std::atomic<bool> cancel{false};
    std::atomic<bool> downloading{false};

    std::mutex endLock; // guards hasEnded
    std::condition_variable endSignal;
    bool hasEnded = false;

    // Used by the transfer thread alone.
    int fd = -1;
    CURL* curl = nullptr;
    bool writeFailed = false;
    int lastPercent = -1;
};

namespace {

size_t WriteToFile(char* data, size_t size, size_t count, void* user)
{
    auto* shared = static_cast<SDownloadShared*>(user);
    if (shared->cancel.load()) {
        return 0;
    }
    const size_t total = size * count;
    size_t written = 0;
    while (written < total) {
        const ssize_t n = ::write(shared->fd, data + written, total - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            shared->writeFailed = true;
            return 0;
        }
        written += static_cast<size_t>(n);
    }
    return total;
}

// libcurl calls this at least once a second, also while nothing arrives, so
// a cancel is seen even on a stalled body.
int ReportProgress(void* user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t)
{
    auto* shared = static_cast<SDownloadShared*>(user);
    if (shared->cancel.load()) {
        return 1;
    }
    if (total <= 0) {
        return 0;
    }
    long status = 0;
    curl_easy_getinfo(shared->curl, CURLINFO_RESPONSE_CODE, &status);
    if (status != 200) {
        return 0; // a redirect's or an error page's body is no progress
    }
    const int percent = static_cast<int>(std::min<curl_off_t>(100, received * 100 / total));
    if (percent != shared->lastPercent) {
        shared->lastPercent = percent;
        ::PostMessage(shared->target, CDownloadTransfer::WM_DOWNLOAD_PROGRESS, static_cast<WPARAM>(percent), 0);
    }
    return 0;
}

bool CloseChecked(int fd)
{
    bool good = ::fsync(fd) == 0;
    good = ::close(fd) == 0 && good;
    return good;
}

void RemoveFileAndFolder(const std::string& filePath)
{
    ::unlink(filePath.c_str());
    ::rmdir(CPath::Parent(filePath).c_str());
}

CURLcode Transfer(SDownloadShared& shared, long& status)
{
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        return CURLE_FAILED_INIT;
    }
    shared.curl = curl;
    curl_easy_setopt(curl, CURLOPT_URL, shared.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, CDownloadTransfer::MAX_REDIRECTS);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (const char* caFile = std::getenv(CDownloadTransfer::CA_FILE_VARIABLE); caFile != nullptr && *caFile != '\0') {
        // That CA alone: no system folder of certificates beside it.
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile);
        curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, CDownloadTransfer::CONNECT_TIMEOUT_S);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, CDownloadTransfer::LOW_SPEED_LIMIT_BYTES);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, CDownloadTransfer::LOW_SPEED_TIME_S);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteToFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &shared);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, ReportProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &shared);

    shared.downloading = true;
    const CURLcode result = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    shared.downloading = false;
    shared.curl = nullptr;
    curl_easy_cleanup(curl);
    return result;
}

void Run(const std::shared_ptr<SDownloadShared>& shared)
{
    // Created exclusively and never through a link: the private folder is
    // new, and nothing may stand at the name already.
    shared->fd = ::open(shared->filePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (shared->fd < 0) {
        LOG(ERROR) << "Download: cannot create " << shared->filePath;
        ::rmdir(CPath::Parent(shared->filePath).c_str());
        ::PostMessage(shared->target, CDownloadTransfer::WM_DOWNLOAD_WRITE_FAILED, 0, 0);
        ::PostMessage(shared->target, CDownloadTransfer::WM_DOWNLOAD_PROGRESS, CDownloadTransfer::PROGRESS_FAILED, 0);
        return;
    }
    long status = 0;
    const CURLcode result = Transfer(*shared, status);
    if (result != CURLE_OK) {
        std::fprintf(stderr, "curl_easy_perform() failed: %s\n", curl_easy_strerror(result));
    }
    const bool closed = CloseChecked(shared->fd);
    shared->fd = -1;
    const bool writeFailed = shared->writeFailed || !closed;
    const bool complete = result == CURLE_OK && status == 200 && !shared->cancel.load() && !writeFailed;
    if (!complete) {
        LOG(WARNING) << "Download failed: curl " << result << ", status " << status
                     << (shared->cancel.load() ? ", cancelled" : "");
        RemoveFileAndFolder(shared->filePath);
        if (writeFailed && !shared->cancel.load()) {
            ::PostMessage(shared->target, CDownloadTransfer::WM_DOWNLOAD_WRITE_FAILED, 0, 0);
        }
        ::PostMessage(shared->target, CDownloadTransfer::WM_DOWNLOAD_PROGRESS, CDownloadTransfer::PROGRESS_FAILED, 0);
        return;
    }
    LOG(INFO) << "Downloaded " << shared->filePath;
    ::PostMessage(shared->target, CDownloadTransfer::WM_DOWNLOAD_PROGRESS, 100, 0);
    ::PostMessage(shared->target, CDownloadTransfer::WM_DOWNLOAD_DONE, 0, 0);
}

} // namespace

CDownloadTransfer::CDownloadTransfer(HWND target, std::string url, std::string filePath)
    : m_shared(std::make_shared<SDownloadShared>())
{
    m_shared->target = target;
    m_shared->url = std::move(url);
    m_shared->filePath = std::move(filePath);
}

CDownloadTransfer::~CDownloadTransfer()
{
    Cancel(3000);
}

void CDownloadTransfer::Start()
{
    if (m_thread.joinable()) {
        return;
    }
    std::shared_ptr<SDownloadShared> shared = m_shared;
    m_shared->downloading = true;
    m_thread = std::thread([shared] {
        Run(shared);
        shared->downloading = false;
        std::lock_guard<std::mutex> guard(shared->endLock);
        shared->hasEnded = true;
        shared->endSignal.notify_all();
    });
}

bool CDownloadTransfer::IsDownloading() const
{
    return m_shared->downloading.load();
}

bool CDownloadTransfer::HasEnded() const
{
    std::lock_guard<std::mutex> guard(m_shared->endLock);
    return m_shared->hasEnded;
}

bool CDownloadTransfer::Cancel(int timeoutMs)
{
    if (!m_thread.joinable()) {
        return true;
    }
    m_shared->cancel = true;
    bool ended = false;
    {
        std::unique_lock<std::mutex> guard(m_shared->endLock);
        ended = m_shared->endSignal.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                                             [this] { return m_shared->hasEnded; });
    }
    if (ended) {
        m_thread.join();
        return true;
    }
    LOG(WARNING) << "Download thread still running after " << timeoutMs << " ms; letting it finish alone";
    m_thread.detach();
    return false;
}

bool CDownloadTransfer::IsHttpsUrl(const std::string& url)
{
    return CAsciiText::StartsWithNoCase(url, "https://") && url.size() > 8;
}

std::string CDownloadTransfer::FileNameOf(const std::string& url)
{
    std::string_view rest(url);
    if (const std::size_t scheme = rest.find("://"); scheme != std::string_view::npos) {
        rest.remove_prefix(scheme + 3);
    }
    rest = rest.substr(0, rest.find_first_of("?#"));
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) {
        return "setup";
    }
    const std::string_view path = rest.substr(slash);
    // A path that ends in a separator names a folder, not a file.
    if (path.back() == CPath::SEPARATOR) {
        return "setup";
    }
    const std::string name = CPath::LastComponent(path);
    return CPath::IsSafeFileName(name) ? name : "setup";
}
