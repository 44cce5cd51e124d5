#include "publishing/LogCollect.h"

#include "publishing/SystemInfo.h"

#include "framework/system/AtomicFile.h"
#include "framework/system/DataFolder.h"
#include "framework/system/JsonText.h"
#include "framework/system/TextCodec.h"
#include "framework/system/Timer.h"
#include "framework/window/WindowManager.h"
#include "framework/window/Wnd.h"
#include "publishing/ProgramVersion.h"

#include <glog/logging.h>
#include <json/json.h>

#include <ifaddrs.h>
#include <net/if.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

std::mutex g_LogLock;

namespace {

const char LINE_END[] = "\r\n";

// The login name of the effective user; empty when it cannot be read.
std::string CurrentLoginName()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &result) != 0 || result == nullptr)
        return {};
    return entry.pw_name != nullptr ? entry.pw_name : "";
}

// The host of an address ("http://[::1]:80/x" gives "::1").
std::string HostOf(const std::string& url)
{
    std::size_t start = url.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    std::size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::size_t at = authority.rfind('@');
    if (at != std::string::npos)
        authority.erase(0, at + 1);
    if (!authority.empty() && authority.front() == '[') {
        std::size_t close = authority.find(']');
        return authority.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    }
    return authority.substr(0, authority.find(':'));
}

bool IsLoopbackHost(const std::string& host)
{
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

// True when an interface other than loopback is up, running and has an
// address: the machine can reach some network.
bool HasNetworkInterface()
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return false;
    bool found = false;
    for (ifaddrs* entry = list; entry != nullptr && !found; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || (entry->ifa_flags & IFF_LOOPBACK) != 0)
            continue;
        const unsigned required = IFF_UP | IFF_RUNNING;
        int family = entry->ifa_addr->sa_family;
        found = (entry->ifa_flags & required) == required && (family == AF_INET || family == AF_INET6);
    }
    ::freeifaddrs(list);
    return found;
}

std::string EventMember(const LogEvent& event)
{
    return "\"event\":{\"eventName\":" + JsonQuote(event.eventName) + ",\"eventDesc\":" + JsonQuote(event.eventDesc) +
           ",\"beginTime\":" + JsonQuote(event.beginTime) + "}";
}

std::string UserMember(const ComputerDescription& computer)
{
    return "\"user\":{\"loginId\":" + JsonQuote(computer.loginId) + ",\"ip\":" + JsonQuote(computer.ip) +
           ",\"uid\":" + JsonQuote(computer.mac) + "}";
}

std::string DetailMember(const ComputerDescription& computer, const LogCollectApp& app)
{
    return "\"detail\":{\"screen\":{\"height\":" + JsonQuote(std::to_string(computer.screenHeight)) +
           ",\"width\":" + JsonQuote(std::to_string(computer.screenWidth)) +
           "},\"terminal\":{\"os\":" + JsonQuote(computer.os) + ",\"deviceMac\":" + JsonQuote(computer.mac) +
           ",\"totalPhy\":" + JsonQuote(computer.totalPhy) + ",\"Disk\":" + JsonQuote(computer.disk) +
           ",\"cupName\":" + JsonQuote(computer.cpuName) + ",\"processType\":" + JsonQuote(computer.processType) +
           "},\"app\":{\"code\":" + JsonQuote(app.code) + ",\"name\":" + JsonQuote(app.name) +
           ",\"version\":" + JsonQuote(app.version) + "}}";
}

enum class ReadResult
{
    Read,
    Missing,
    Failed
};

ReadResult ReadWholeFile(const std::string& path, std::string& content)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        struct stat info
        {
        };
        return ::stat(path.c_str(), &info) != 0 && errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    }
    std::ostringstream text;
    text << stream.rdbuf();
    if (stream.bad())
        return ReadResult::Failed;
    content = text.str();
    return ReadResult::Read;
}

} // namespace

std::string JsonQuote(std::string_view text)
{
    static const char HEX[] = "0123456789abcdef";
    std::string quoted = "\"";
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            quoted += "\\\"";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        case '\b':
            quoted += "\\b";
            break;
        case '\f':
            quoted += "\\f";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\t':
            quoted += "\\t";
            break;
        default:
            if (byte < 0x20) {
                quoted += "\\u00";
                quoted += HEX[byte >> 4];
                quoted += HEX[byte & 0x0F];
            } else {
                quoted += c;
            }
        }
    }
    quoted += '"';
    return quoted;
}

namespace {

// Percent-encodes the GB18030 bytes of a text: the letters, digits and the
// extra kept bytes stay, a space becomes spaceText.
std::string PercentEncodeAnsi(std::string_view utf8, std::string_view keptExtra, const char* spaceText)
{
    static const char HEX[] = "0123456789ABCDEF";
    const std::string bytes = CTextCodec::Utf8ToAnsi(utf8);
    std::string encoded;
    encoded.reserve(bytes.size() * 3);
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        bool kept = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                    (c != '\0' && keptExtra.find(c) != std::string_view::npos);
        if (kept) {
            encoded += c;
        } else if (c == ' ') {
            encoded += spaceText;
        } else {
            encoded += '%';
            encoded += HEX[byte >> 4];
            encoded += HEX[byte & 0x0F];
        }
    }
    return encoded;
}

} // namespace

std::string UrlEncodeLog(std::string_view utf8)
{
    return PercentEncodeAnsi(utf8, "-_.~:,", "%20");
}

std::string UrlEncodeLogForm(std::string_view utf8)
{
    return PercentEncodeAnsi(utf8, "-_.~", "+");
}

CLogCollect& CLogCollect::GetInstance()
{
    // Never destroyed: workers and late senders may still reach it while
    // the process ends. Pending events are written out at a normal exit.
    static CLogCollect* instance = [] {
        auto* collector = new CLogCollect();
        collector->CollectSystemInfo();
        // The timer is not touched here: Qt may be gone by now.
        std::atexit([] { CLogCollect::GetInstance().FlushPending(); });
        return collector;
    }();
    return *instance;
}

CLogCollect::CLogCollect(LogCollectOptions options) : m_options(std::move(options))
{
    SetComputerDescription({});
}

CLogCollect::~CLogCollect()
{
    m_timer.reset();
    StopWorker();
}

void CLogCollect::AddEvent(const LogEvent& event)
{
    std::lock_guard<std::mutex> guard(g_LogLock);
    m_events.push_back(event);
}

std::vector<LogEvent> CLogCollect::TakeEvents()
{
    std::lock_guard<std::mutex> guard(g_LogLock);
    return std::exchange(m_events, {});
}

void CLogCollect::SetUrl(std::string url)
{
    std::lock_guard<std::mutex> guard(m_textLock);
    m_strUrl = std::move(url);
}

std::string CLogCollect::Url() const
{
    std::lock_guard<std::mutex> guard(m_textLock);
    return m_strUrl;
}

void CLogCollect::CollectSystemInfo()
{
    SystemInfo info;
    ComputerDescription computer;
    computer.os = info.GetOSName();
    computer.mac = info.GetMacAddress();
    computer.totalPhy = info.GetTotalPhysicalMemory();
    info.GetCpuInfo(computer.cpuName, computer.processType);
    computer.disk = info.GetDiskInfo();
    computer.ip = info.GetHostIp();
    computer.loginId = CurrentLoginName();
    {
        std::lock_guard<std::mutex> guard(m_textLock);
        computer.screenWidth = m_computer.screenWidth;
        computer.screenHeight = m_computer.screenHeight;
    }
    // The screen may only be asked on the GUI thread.
    if (CWindowManager::Instance().IsGuiThread()) {
        computer.screenWidth = GetSystemMetrics(SM_CXSCREEN);
        computer.screenHeight = GetSystemMetrics(SM_CYSCREEN);
    }
    SetComputerDescription(computer);
}

void CLogCollect::SetComputerDescription(const ComputerDescription& description)
{
    std::lock_guard<std::mutex> guard(m_textLock);
    m_computer = description;
    m_strUser = UserMember(m_computer);
    LogCollectApp app = m_options.app;
    if (app.code.empty())
        app = LogCollectApp{"VELIN_PC", "zuruzevozu", g_AppVersion};
    m_strDetail = DetailMember(m_computer, app);
}

void CLogCollect::SetScreenSize(int width, int height)
{
    ComputerDescription computer;
    {
        std::lock_guard<std::mutex> guard(m_textLock);
        computer = m_computer;
    }
    computer.screenWidth = width;
    computer.screenHeight = height;
    SetComputerDescription(computer);
}

std::string CLogCollect::BuildMessage(const LogEvent& event) const
{
    std::lock_guard<std::mutex> guard(m_textLock);
    return "{" + m_strUser + "," + EventMember(event) + "," + m_strDetail + "}";
}

std::string CLogCollect::BufferRecord(const LogEvent& event)
{
    return "{" + EventMember(event) + "}" + LINE_END;
}

std::vector<LogEvent> CLogCollect::ParseBufferRecords(std::string_view text)
{
    std::vector<LogEvent> events;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;

        Json::Value record;
        if (!CJsonText::Parse(line, record) || !record.isObject())
            continue;
        const Json::Value& event = record["event"];
        if (!event.isObject() || !event["eventName"].isString() || !event["eventDesc"].isString() ||
            !event["beginTime"].isString())
            continue;
        events.push_back({event["eventName"].asString(), event["eventDesc"].asString(), event["beginTime"].asString()});
    }
    return events;
}

void CLogCollect::Start(std::chrono::milliseconds interval)
{
    if (!m_timer)
        m_timer = std::make_unique<CTimer>([this] { OnTimer(); });
    m_timer->Start(interval);
}

void CLogCollect::OnTimer()
{
    if (m_stop)
        return;
    if (m_workerRunning) {
        // The running worker holds the buffer file; its events wait for the
        // next tick.
        std::fputs(BUSY_TEXT, stdout);
        std::fflush(stdout);
        return;
    }
    if (m_worker.joinable())
        m_worker.join();
    m_workerRunning = true;
    m_worker = std::thread([this] {
        SendPending();
        m_workerRunning = false;
    });
}

void CLogCollect::SendPending()
{
    std::unique_lock<std::mutex> bufferGuard(m_bufferLock, std::try_to_lock);
    if (!bufferGuard.owns_lock()) {
        std::fputs(BUSY_TEXT, stdout);
        std::fflush(stdout);
        return;
    }
    std::vector<LogEvent> batch = TakeEvents();
    const std::string url = Url();
    if (url.empty()) {
        if (!batch.empty())
            LOG(INFO) << "Usage reports are off; " << batch.size() << " events dropped.";
        return;
    }
    const std::string path = BufferPath();
    if (!IsNetworkPresent(url)) {
        std::fputs(OFFLINE_TEXT, stdout);
        std::fflush(stdout);
        AppendToBuffer(path, batch);
        return;
    }

    // Replay: the buffered events go after the new ones.
    std::string buffered;
    ReadResult read = ReadWholeFile(path, buffered);
    if (read == ReadResult::Failed) {
        LOG(WARNING) << "The usage buffer " << path << " cannot be read; it is not replayed.";
    } else {
        for (LogEvent& event : ParseBufferRecords(buffered))
            batch.push_back(std::move(event));
    }
    if (batch.empty() && buffered.empty())
        return;

    // The whole batch stays on disk while it goes out, so a crash in the
    // middle loses nothing; afterwards the file holds exactly the failures.
    if (read != ReadResult::Failed)
        ReplaceBuffer(path, batch);
    std::vector<LogEvent> failed = SendBatch(url, batch);
    if (read == ReadResult::Failed)
        AppendToBuffer(path, failed);
    else
        ReplaceBuffer(path, failed);
}

std::vector<LogEvent> CLogCollect::SendBatch(const std::string& url, const std::vector<LogEvent>& batch)
{
    std::vector<LogEvent> failed;
    for (const LogEvent& event : batch) {
        if (m_stop) {
            failed.push_back(event);
            continue;
        }
        const std::string message = BuildMessage(event);
        const std::string query = m_options.urlEncode ? m_options.urlEncode(message) : UrlEncodeLog(message);
        if (Send(url + query, std::string()) != 200) {
            failed.push_back(event);
            LOG(INFO) << "操作日志提交失败";
        }
    }
    return failed;
}

int CLogCollect::Send(const std::string& url, const std::string& token)
{
    HttpRequest request;
    request.url = url;
    if (!token.empty())
        request.headers.push_back("token: " + token);
    request.limits = m_options.limits;
    request.redirects = RedirectPolicy::Follow;
    request.stop = &m_stop;
    return CHttpTransport::Perform(request).status;
}

void CLogCollect::Shutdown()
{
    m_timer.reset();
    FlushPending();
}

void CLogCollect::FlushPending()
{
    StopWorker();
    std::lock_guard<std::mutex> bufferGuard(m_bufferLock);
    std::vector<LogEvent> pending = TakeEvents();
    if (pending.empty())
        return;
    if (Url().empty())
        return;
    AppendToBuffer(BufferPath(), pending);
}

void CLogCollect::StopWorker()
{
    m_stop = true;
    if (m_worker.joinable())
        m_worker.join();
}

std::string CLogCollect::BufferPath() const
{
    if (!m_options.bufferPath.empty())
        return m_options.bufferPath;
    return CDataFolder::Get() + BUFFER_FILE_NAME;
}

bool CLogCollect::IsNetworkPresent(const std::string& url) const
{
    if (m_options.isNetworkPresent)
        return m_options.isNetworkPresent();
    return IsLoopbackHost(HostOf(url)) || HasNetworkInterface();
}

void CLogCollect::AppendToBuffer(const std::string& path, const std::vector<LogEvent>& events)
{
    if (events.empty())
        return;
    std::string content;
    if (ReadWholeFile(path, content) == ReadResult::Failed) {
        LOG(ERROR) << "The usage buffer " << path << " cannot be read; " << events.size() << " events lost.";
        return;
    }
    if (!content.empty() && content.back() != '\n')
        content += LINE_END;
    for (const LogEvent& event : events)
        content += BufferRecord(event);
    if (!CAtomicFile::Save(path, content))
        LOG(ERROR) << "The usage buffer " << path << " cannot be written; " << events.size() << " events lost.";
}

void CLogCollect::ReplaceBuffer(const std::string& path, const std::vector<LogEvent>& events)
{
    std::string content;
    for (const LogEvent& event : events)
        content += BufferRecord(event);
    if (!CAtomicFile::Save(path, content))
        LOG(ERROR) << "The usage buffer " << path << " cannot be written; " << events.size() << " events lost.";
}
