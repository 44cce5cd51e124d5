#include "tools/cloudstub/CloudStubServer.h"

#include "framework/system/AsciiText.h"
#include "framework/system/TextEscape.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>

#include <chrono>
#include <cstring>

namespace {

constexpr std::size_t MAX_BODY_BYTES = 64u * 1024 * 1024;

// A reply of a hostile or broken service: an object that holds arrays nested
// 100,000 levels deep, far past what any JSON reader takes on its stack.
std::string DeeplyNestedJson()
{
    constexpr std::size_t DEPTH = 100000;
    return "{\"token\":\"t\",\"shareid\":1,\"deep\":" + std::string(DEPTH, '[') + std::string(DEPTH, ']') + "}";
}

// Percent-decoding; plusIsSpace for form-style query values.
std::string Decode(const std::string& text, bool plusIsSpace)
{
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+' && plusIsSpace) {
            decoded.push_back(' ');
        } else if (text[i] == '%' && i + 2 < text.size() && CTextEscape::HexDigitValue(text[i + 1]) >= 0 &&
                   CTextEscape::HexDigitValue(text[i + 2]) >= 0) {
            decoded.push_back(static_cast<char>(CTextEscape::HexDigitValue(text[i + 1]) * 16 +
                                                CTextEscape::HexDigitValue(text[i + 2])));
            i += 2;
        } else {
            decoded.push_back(text[i]);
        }
    }
    return decoded;
}

QueryValues ParseQuery(const std::string& rawQuery)
{
    QueryValues values;
    std::size_t start = 0;
    while (start <= rawQuery.size() && !rawQuery.empty()) {
        std::size_t end = rawQuery.find('&', start);
        if (end == std::string::npos)
            end = rawQuery.size();
        std::string pair = rawQuery.substr(start, end - start);
        std::size_t equals = pair.find('=');
        if (!pair.empty())
            values[Decode(pair.substr(0, equals), true)] =
                equals == std::string::npos ? std::string() : Decode(pair.substr(equals + 1), true);
        start = end + 1;
    }
    return values;
}

MHD_Result CollectHeader(void* cls, MHD_ValueKind, const char* key, const char* value)
{
    auto* headers = static_cast<Json::Value*>(cls);
    (*headers)[CAsciiText::ToLower(key == nullptr ? "" : key)] = value == nullptr ? "" : value;
    return MHD_YES;
}

std::string EndpointOf(const std::string& path)
{
    static const std::map<std::string, std::string> ENDPOINTS = {
        {"/api/authorize", "authorize"},
        {"/api/uploadwithhash", "uploadwithhash"},
        {"/api/queryblocks", "queryblocks"},
        {"/api/blockuploads", "blockuploads"},
        {"/api/uploadwithblocks", "uploadwithblocks"},
        {"/api/shares/moxcreate", "moxcreate"},
        {"/cms/vqptnr/index.htm", "update"},
        {"/1.was", "statistics"},
    };
    auto found = ENDPOINTS.find(path);
    if (found != ENDPOINTS.end())
        return found->second;
    if (path.rfind("/cloud/", 0) == 0)
        return "sharepage";
    return std::string();
}

// Whether bytes are valid UTF-8 (JSON strings must be).
bool IsUtf8(const std::string& bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = lead < 0x80                    ? 1
                             : lead >= 0xC2 && lead <= 0xDF ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
        if (length == 0 || i + length > bytes.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

std::string TimeText()
{
    using namespace std::chrono;
    return std::to_string(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

} // namespace

// One request as it arrives: its raw address, and its body as it is read.
struct CCloudStubServer::Request
{
    std::string rawUri;
    std::string path;
    std::string rawQuery;
    std::string endpoint;
    std::string body;
    std::string token;
    bool started = false;
    bool tooLarge = false;
    bool hasFault = false;
    StubFault fault;
    bool bodyStalled = false;
};

namespace {

void* OnUri(void*, const char* uri, MHD_Connection*)
{
    auto* request = new CCloudStubServer::Request();
    request->rawUri = uri == nullptr ? "" : uri;
    std::size_t question = request->rawUri.find('?');
    request->path = Decode(request->rawUri.substr(0, question), false);
    if (question != std::string::npos)
        request->rawQuery = request->rawUri.substr(question + 1);
    return request;
}

void OnCompleted(void*, MHD_Connection*, void** context, MHD_RequestTerminationCode)
{
    delete static_cast<CCloudStubServer::Request*>(*context);
    *context = nullptr;
}

MHD_Result OnAccess(void* cls, MHD_Connection* connection, const char*, const char* method, const char*,
                    const char* uploadData, std::size_t* uploadSize, void** context)
{
    auto* server = static_cast<CCloudStubServer*>(cls);
    auto* request = static_cast<CCloudStubServer::Request*>(*context);
    if (request == nullptr)
        return MHD_NO;
    return server->HandleRequest(connection, method, uploadData, uploadSize, *request) ? MHD_YES : MHD_NO;
}

} // namespace

CCloudStubServer::CCloudStubServer(std::string siteCode) : m_store(std::move(siteCode)) {}

CCloudStubServer::~CCloudStubServer()
{
    Stop();
}

bool CCloudStubServer::Start(unsigned short port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    m_daemon = MHD_start_daemon(MHD_USE_THREAD_PER_CONNECTION | MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_ERROR_LOG, 0,
                                nullptr, nullptr, OnAccess, this, MHD_OPTION_SOCK_ADDR, &address,
                                MHD_OPTION_URI_LOG_CALLBACK, OnUri, nullptr, MHD_OPTION_NOTIFY_COMPLETED, OnCompleted,
                                nullptr, MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned>(120), MHD_OPTION_END);
    if (m_daemon == nullptr)
        return false;
    const MHD_DaemonInfo* info = MHD_get_daemon_info(m_daemon, MHD_DAEMON_INFO_BIND_PORT);
    m_port = info == nullptr ? 0 : info->port;
    return m_port != 0;
}

void CCloudStubServer::Stop()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_daemon != nullptr) {
        MHD_stop_daemon(m_daemon);
        m_daemon = nullptr;
    }
}

void CCloudStubServer::SetLogFile(const std::string& path)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_logFile = std::make_unique<std::ofstream>(path, std::ios::app);
}

void CCloudStubServer::SetUpdateDescription(std::string text)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_updateDescription = std::move(text);
}

void CCloudStubServer::AddFault(const std::string& endpoint, const StubFault& fault, int count)
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (int i = 0; i < count; ++i)
        m_faults[endpoint].push_back(fault);
}

void CCloudStubServer::ReleaseStalls()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        ++m_releaseCount;
    }
    m_wake.notify_all();
}

Json::Value CCloudStubServer::RequestLog() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_log;
}

void CCloudStubServer::Log(const Json::Value& entry)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_log.append(entry);
    if (m_logFile) {
        Json::StreamWriterBuilder builder;
        builder["indentation"] = "";
        *m_logFile << Json::writeString(builder, entry) << '\n' << std::flush;
    }
}

bool CCloudStubServer::TakeFault(const std::string& endpoint, StubFault& fault)
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto queue = m_faults.find(endpoint);
    if (queue == m_faults.end() || queue->second.empty())
        return false;
    fault = queue->second.front();
    queue->second.pop_front();
    return true;
}

void CCloudStubServer::Wait(int seconds)
{
    std::unique_lock<std::mutex> guard(m_lock);
    unsigned long release = m_releaseCount;
    m_wake.wait_for(guard, std::chrono::seconds(seconds), [&] { return m_stopping || m_releaseCount != release; });
}

int CCloudStubServer::HandleRequest(MHD_Connection* connection, const char* method, const char* uploadData,
                                    std::size_t* uploadSize, Request& request)
{
    if (!request.started) {
        request.started = true;
        request.endpoint = EndpointOf(request.path);
        const char* token = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "token");
        request.token = token == nullptr ? "" : token;
        if (!request.endpoint.empty())
            request.hasFault = TakeFault(request.endpoint, request.fault);
        return 1;
    }
    if (*uploadSize > 0) {
        if (request.hasFault && request.fault.kind == StubFault::Kind::StallBody && !request.bodyStalled) {
            request.bodyStalled = true;
            Wait(request.fault.seconds);
        }
        if (request.body.size() + *uploadSize > MAX_BODY_BYTES)
            request.tooLarge = true;
        else
            request.body.append(uploadData, *uploadSize);
        *uploadSize = 0;
        return 1;
    }

    StubReply reply;
    bool control = request.path.rfind("/_stub/", 0) == 0;
    bool drop = false;
    std::string location;
    if (control) {
        reply = Control(request.path, request);
    } else if (request.tooLarge) {
        reply = {413, "{\"error\":\"body too large\"}"};
    } else if (request.hasFault && request.fault.kind == StubFault::Kind::Drop) {
        drop = true;
    } else if (request.hasFault && request.fault.kind == StubFault::Kind::Reply) {
        reply = {request.fault.status, request.fault.body};
    } else if (request.hasFault && request.fault.kind == StubFault::Kind::Redirect) {
        reply = {request.fault.status, std::string()};
        location = request.fault.location;
    } else {
        if (request.hasFault && request.fault.kind == StubFault::Kind::Stall)
            Wait(request.fault.seconds);
        reply = Act(request.endpoint, request);
        if (request.hasFault && request.fault.kind == StubFault::Kind::Expire)
            m_store.ForgetLogins();
    }

    if (!control) {
        Json::Value entry(Json::objectValue);
        entry["method"] = method;
        entry["path"] = request.path;
        entry["rawQuery"] = request.rawQuery;
        entry["endpoint"] = request.endpoint;
        Json::Value query(Json::objectValue);
        // A value that is not UTF-8 (usage events carry GBK) is logged as
        // "hex:" and its bytes in hex.
        for (const auto& [key, value] : ParseQuery(request.rawQuery))
            query[IsUtf8(key) ? key : "hex:" + HexText(key)] = IsUtf8(value) ? value : "hex:" + HexText(value);
        entry["query"] = query;
        Json::Value headers(Json::objectValue);
        MHD_get_connection_values(connection, MHD_HEADER_KIND, CollectHeader, &headers);
        entry["headers"] = headers;
        entry["bodyLength"] = static_cast<Json::UInt64>(request.body.size());
        entry["bodySha1"] = HexText(Sha1Bytes(request.body));
        entry["status"] = drop ? 0 : reply.status;
        entry["time"] = TimeText();
        Log(entry);
    }
    if (drop)
        return 0;

    MHD_Response* response =
        MHD_create_response_from_buffer(reply.body.size(), const_cast<char*>(reply.body.data()), MHD_RESPMEM_MUST_COPY);
    if (response == nullptr)
        return 0;
    if (!reply.body.empty() || reply.status == 200)
        MHD_add_response_header(response, "Content-Type", reply.contentType.c_str());
    if (!location.empty())
        MHD_add_response_header(response, "Location", location.c_str());
    MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(reply.status), response);
    MHD_destroy_response(response);
    return queued == MHD_YES ? 1 : 0;
}

StubReply CCloudStubServer::Act(const std::string& endpoint, Request& request)
{
    QueryValues query = ParseQuery(request.rawQuery);
    if (endpoint == "authorize")
        return m_store.Authorize(query);
    if (endpoint == "uploadwithhash")
        return m_store.UploadWithHash(request.token, query);
    if (endpoint == "queryblocks")
        return m_store.QueryBlocks(request.token, request.body);
    if (endpoint == "blockuploads")
        return m_store.BlockUploads(request.token, request.body);
    if (endpoint == "uploadwithblocks")
        return m_store.UploadWithBlocks(request.token, query, request.body);
    if (endpoint == "moxcreate")
        return m_store.CreateShare(request.token, query);
    if (endpoint == "sharepage")
        return m_store.SharePage(request.path.substr(std::strlen("/cloud/")));
    if (endpoint == "statistics")
        return {200, "ok", "text/plain"};
    if (endpoint == "update") {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_updateDescription.empty())
            return {404, "{\"error\":\"no update description\"}"};
        return {200, m_updateDescription};
    }
    return {404, "{\"error\":\"no such endpoint\"}"};
}

StubReply CCloudStubServer::Control(const std::string& path, Request& request)
{
    QueryValues query = ParseQuery(request.rawQuery);
    auto value = [&](const char* key, const std::string& fallback = std::string()) {
        auto found = query.find(key);
        return found == query.end() ? fallback : found->second;
    };
    auto number = [&](const char* key, int fallback) {
        std::string text = value(key);
        try {
            return text.empty() ? fallback : std::stoi(text);
        } catch (const std::exception&) {
            return fallback;
        }
    };
    if (path == "/_stub/log") {
        Json::StreamWriterBuilder builder;
        builder["indentation"] = "";
        return {200, Json::writeString(builder, RequestLog())};
    }
    if (path == "/_stub/clearlog") {
        std::lock_guard<std::mutex> guard(m_lock);
        m_log = Json::Value(Json::arrayValue);
        return {200, "{}"};
    }
    if (path == "/_stub/release") {
        ReleaseStalls();
        return {200, "{}"};
    }
    if (path == "/_stub/account") {
        m_store.AddAccount(value("uid"), value("password"));
        return {200, "{}"};
    }
    if (path == "/_stub/update") {
        SetUpdateDescription(request.body);
        return {200, "{}"};
    }
    if (path == "/_stub/file") {
        std::optional<std::string> content = m_store.FileContent(value("path"));
        if (!content)
            return {404, "{}"};
        return {200, *content, "application/octet-stream"};
    }
    if (path == "/_stub/fault") {
        static const std::map<std::string, StubFault::Kind> KINDS = {
            {"reply", StubFault::Kind::Reply},         {"empty", StubFault::Kind::Reply},
            {"nonjson", StubFault::Kind::Reply},       {"deepjson", StubFault::Kind::Reply},
            {"drop", StubFault::Kind::Drop},           {"stall", StubFault::Kind::Stall},
            {"stallbody", StubFault::Kind::StallBody}, {"redirect", StubFault::Kind::Redirect},
            {"expire", StubFault::Kind::Expire},
        };
        std::string kind = value("kind", "reply");
        auto found = KINDS.find(kind);
        if (found == KINDS.end() || value("endpoint").empty())
            return {400, "{\"error\":\"unknown fault\"}"};
        StubFault fault;
        fault.kind = found->second;
        fault.status = number("status", kind == "redirect" ? 302 : kind == "reply" ? 500 : 200);
        fault.body = kind == "nonjson"    ? "<html>not json</html>"
                     : kind == "deepjson" ? DeeplyNestedJson()
                     : kind == "empty"    ? std::string()
                                          : request.body;
        fault.seconds = number("seconds", 3600);
        fault.location = value("location");
        AddFault(value("endpoint"), fault, number("count", 1));
        return {200, "{}"};
    }
    return {404, "{\"error\":\"no such control\"}"};
}
