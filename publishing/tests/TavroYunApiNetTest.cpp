#include "publishing/BlockRecord.h"
#include "publishing/FileCipher.h"
#include "publishing/MemoryBody.h"
#include "publishing/TavroYunApi.h"

#include "publishing/DigestText.h"

#include "framework/system/JsonText.h"
#include "publishing/tests/CloudTestData.h"
#include "tests/support/LogCapture.h"
#include "tools/cloudstub/CloudStubProcess.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

namespace {

using namespace cloudtest;

using Clock = std::chrono::steady_clock;

std::string Bytes(const Sha1Digest& digest)
{
    return std::string(reinterpret_cast<const char*>(digest.data()), digest.size());
}

std::string HexOf(std::string_view bytes)
{
    static const char DIGITS[] = "0123456789abcdef";
    std::string text;
    for (unsigned char c : bytes) {
        text.push_back(DIGITS[c >> 4]);
        text.push_back(DIGITS[c & 0x0F]);
    }
    return text;
}

// The blocks of a file as the upload task cuts it: 512 KiB each, the last
// holding the rest (empty when the size is a multiple of 512 KiB).
std::vector<std::string> BlocksOf(const std::string& content)
{
    std::vector<std::string> blocks;
    for (std::size_t offset = 0;; offset += BLOCK_SIZE_BYTES) {
        blocks.push_back(content.substr(offset, BLOCK_SIZE_BYTES));
        if (blocks.back().size() < BLOCK_SIZE_BYTES)
            return blocks;
    }
}

std::string DigestsOf(const std::vector<std::string>& blocks)
{
    std::string digests;
    for (const std::string& block : blocks)
        digests += Bytes(Sha1Of(block));
    return digests;
}

// The base64 text of a digest as a query value: its "+", "/" and "=" encoded.
std::string EncodedBase64(const Sha1Digest& digest)
{
    std::string encoded;
    for (char c : Base64EncodeDigest(digest)) {
        if (c == '+')
            encoded += "%2B";
        else if (c == '/')
            encoded += "%2F";
        else if (c == '=')
            encoded += "%3D";
        else
            encoded.push_back(c);
    }
    return encoded;
}

// A TCP listener on 127.0.0.1 that takes connections into its backlog and
// never answers: a peer that has gone silent.
class CSilentPeer
{
public:
    CSilentPeer()
    {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 && listen(m_socket, 16) == 0 &&
            getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~CSilentPeer() { close(m_socket); }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    int Port() const { return m_port; }
    int Socket() const { return m_socket; }

private:
    int m_socket = -1;
    int m_port = 0;
};

// A peer that answers one request with a 200 whose body breaks off: the
// header promises 100 bytes, 10 come, then the connection closes.
class CCutOffPeer
{
public:
    CCutOffPeer()
    {
        m_thread = std::thread([this] {
            const int connection = accept(m_listener.Socket(), nullptr, nullptr);
            if (connection < 0)
                return;
            char request[4096];
            (void)!read(connection, request, sizeof(request));
            const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n0123456789";
            (void)!write(connection, reply.data(), reply.size());
            close(connection);
        });
    }
    ~CCutOffPeer()
    {
        shutdown(m_listener.Socket(), SHUT_RDWR);
        m_thread.join();
    }
    std::string Url() const { return m_listener.Url(); }

private:
    CSilentPeer m_listener;
    std::thread m_thread;
};

// A port of 127.0.0.1 where nothing listens.
int ClosedPort()
{
    CSilentPeer peer;
    return peer.Port(); // closed when peer goes away
}

class TavroYunApiNetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_stub.IsRunning());
        ASSERT_TRUE(m_stub.AddAccount("teacher", "secret"));
    }

    std::shared_ptr<CTavroYunApi> Client(const std::string& user = "teacher", const std::string& digest = SECRET_DIGEST)
    {
        auto client = std::make_shared<CTavroYunApi>(m_stub.BaseUrl() + "/api", SITE_CODE, user, digest);
        client->SetOnlineProbeUrl(m_stub.BaseUrl());
        return client;
    }

    // A client that has logged in; its token in token.
    std::shared_ptr<CTavroYunApi> LoggedInClient(std::string& token)
    {
        auto client = Client();
        std::string text;
        int state = -1;
        client->Authorize(text, state);
        Json::Value reply;
        CJsonText::Parse(text, reply);
        token = reply.isObject() ? reply.get("token", "").asString() : "";
        if (state == 0 && !token.empty())
            client->SetToken(token);
        return client;
    }

    Json::Value LastRequest()
    {
        Json::Value log = m_stub.RequestLog();
        return log.empty() ? Json::Value() : log[log.size() - 1];
    }

    CCloudStubProcess m_stub;
};

TEST_F(TavroYunApiNetTest, AuthorizeSendsTheLoginAndReportsEachState)
{
    CLogCapture logs;
    std::string token;
    {
        SCOPED_TRACE("accepted");
        auto client = Client();
        std::string text;
        int state = -1;
        client->Authorize(text, state);
        EXPECT_EQ(state, 0);
        Json::Value reply;
        ASSERT_TRUE(CJsonText::Parse(text, reply));
        token = reply["token"].asString();
        EXPECT_EQ(token.size(), 32u);

        Json::Value request = LastRequest();
        EXPECT_EQ(request["method"], "GET");
        EXPECT_EQ(request["path"], "/api/authorize");
        EXPECT_EQ(request["rawQuery"], std::string("uid=teacher&md5passwd=") + SECRET_DIGEST + "&sitecode=gyhtjdanrk");
        EXPECT_FALSE(request["headers"].isMember("token"));
    }
    {
        SCOPED_TRACE("refused");
        auto client = Client("teacher", HashHex("wrong"));
        std::string text;
        int state = -1;
        client->Authorize(text, state);
        EXPECT_EQ(state, 0);
        EXPECT_EQ(text.rfind("login:--status code:401 content:{", 0), 0u) << text;
        Json::Value body;
        EXPECT_FALSE(CJsonText::Parse(text, body));
    }
    {
        SCOPED_TRACE("empty reply");
        ASSERT_TRUE(m_stub.AddFault("authorize", "empty"));
        std::string text = "old";
        int state = -1;
        Client()->Authorize(text, state);
        EXPECT_EQ(state, 2);
        EXPECT_NE(logs.Text().find("Login timeout. url = " + m_stub.BaseUrl() + "/api/authorize\n"), std::string::npos);
    }
    {
        SCOPED_TRACE("offline");
        ASSERT_TRUE(m_stub.ClearLog());
        auto client = Client();
        const std::string probe = "http://127.0.0.1:" + std::to_string(ClosedPort());
        client->SetOnlineProbeUrl(probe);
        std::string text = "old";
        int state = -1;
        client->Authorize(text, state);
        EXPECT_EQ(state, 1);
        // The text says why, for the login's log line.
        EXPECT_EQ(text.rfind("the online probe of " + probe + " failed: ", 0), 0u) << text;
        EXPECT_EQ(m_stub.RequestLog().size(), 0u);
    }
    // Neither the password digest nor any token reached the log.
    EXPECT_EQ(logs.Text().find(SECRET_DIGEST), std::string::npos);
    EXPECT_EQ(logs.Text().find("md5passwd"), std::string::npos);
    ASSERT_FALSE(token.empty());
    EXPECT_EQ(logs.Text().find(token), std::string::npos);
}

TEST_F(TavroYunApiNetTest, NamesAreSentAsUtf8QueryValues)
{
    struct Case
    {
        std::string path;
        std::string encoded;
    };
    const Case cases[] = {
        {"Math 1/001/a.mp4", "Math+1%2F001%2Fa.mp4"},
        {"数学/001/a.mp4", "%E6%95%B0%E5%AD%A6%2F001%2Fa.mp4"},
        {"a+b=c&d.mp4", "a%2Bb%3Dc%26d.mp4"},
    };
    std::string token;
    auto client = LoggedInClient(token);
    ASSERT_TRUE(client->IsLogin());
    const Sha1Digest hash = Sha1Of("no such content");
    for (const Case& c : cases) {
        HttpReply reply = client->UploadWithHash(c.path, hash);
        EXPECT_EQ(reply.status, 404) << c.path;
        Json::Value request = LastRequest();
        // "=" of the base64 hash is encoded too.
        EXPECT_EQ(request["rawQuery"], "path=" + c.encoded + "&hash=" + EncodedBase64(hash));
        EXPECT_EQ(request["query"]["path"], c.path);
    }

    // A user name in Chinese with a space logs in: the service decodes what
    // the client encoded.
    ASSERT_TRUE(m_stub.AddAccount("数学 老师", "pass word"));
    std::string text;
    int state = -1;
    Client("数学 老师", HashHex("pass word"))->Authorize(text, state);
    EXPECT_EQ(text.find("login:--"), std::string::npos) << text;
    EXPECT_EQ(LastRequest()["rawQuery"].asString().rfind("uid=%E6%95%B0%E5%AD%A6+%E8%80%81%E5%B8%88&", 0), 0u);
}

// A body POST as the service must see it: the token, no content type, no
// "Expect: 100-continue", the exact length announced.
void ExpectBodyPost(const Json::Value& request, const std::string& path, const std::string& token,
                    const std::string& body)
{
    EXPECT_EQ(request["method"], "POST");
    EXPECT_EQ(request["path"], path);
    EXPECT_EQ(request["headers"]["token"], token);
    EXPECT_FALSE(request["headers"].isMember("content-type"));
    EXPECT_FALSE(request["headers"].isMember("expect"));
    EXPECT_FALSE(request["headers"].isMember("transfer-encoding"));
    EXPECT_EQ(request["headers"]["content-length"], std::to_string(body.size()));
    EXPECT_EQ(request["bodySha1"], HexOf(Bytes(Sha1Of(body))));
}

TEST_F(TavroYunApiNetTest, UploadsAFileBlockWiseAndSharesIt)
{
    std::string token;
    auto client = LoggedInClient(token);
    ASSERT_TRUE(client->IsLogin());
    const std::string content = RandomBytes(2 * BLOCK_SIZE_BYTES + 1000, 1);
    const std::vector<std::string> blocks = BlocksOf(content);
    ASSERT_EQ(blocks.size(), 3u);
    const std::string digests = DigestsOf(blocks);
    const Sha1Digest fileHash = Sha1Of(digests);
    const std::string path = "Math/001/Flarebox/Data/screen.mp4";

    // Offered by hash: unknown content.
    HttpReply offer = client->UploadWithHash(path, fileHash);
    EXPECT_EQ(offer.status, 404);
    Json::Value request = LastRequest();
    EXPECT_EQ(request["method"], "POST");
    EXPECT_EQ(request["path"], "/api/uploadwithhash");
    EXPECT_EQ(request["rawQuery"], "path=Math%2F001%2FFlarebox%2FData%2Fscreen.mp4&hash=" + EncodedBase64(fileHash));
    EXPECT_EQ(request["headers"]["token"], token);
    EXPECT_EQ(request["headers"]["content-length"], "0");

    // No block is held yet.
    HttpReply query = client->QueryBlocks(digests);
    EXPECT_EQ(query.status, 200);
    EXPECT_EQ(query.length, 0u);
    ExpectBodyPost(LastRequest(), "/api/queryblocks", token, digests);

    // Two blocks a request; each reply names the blocks with their new ids.
    std::vector<BlockRecord> received;
    for (const std::string& body : {blocks[0] + blocks[1], blocks[2]}) {
        CMemoryBody reader(body);
        HttpReply sent = client->BlockUploads(reader);
        ASSERT_EQ(sent.status, 200);
        ExpectBodyPost(LastRequest(), "/api/blockuploads", token, body);
        for (const BlockRecord& record : ParseBlockRecords(sent.body))
            received.push_back(record);
    }
    ASSERT_EQ(received.size(), 3u);
    std::string blockList;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(received[i].digest, Sha1Of(blocks[i]));
        EXPECT_EQ(received[i].length, blocks[i].size());
        AppendBlockListEntry(blockList, received[i].digest, received[i].id);
    }

    HttpReply joined = client->UploadWithBlocks(path, content.size(), blockList);
    EXPECT_EQ(joined.status, 200) << joined.body;
    ExpectBodyPost(LastRequest(), "/api/uploadwithblocks", token, blockList);
    EXPECT_EQ(LastRequest()["rawQuery"], "path=Math%2F001%2FFlarebox%2FData%2Fscreen.mp4&size=1049576");
    std::string stored;
    ASSERT_TRUE(m_stub.FileContent("math/001/flarebox/data/screen.mp4", stored));
    EXPECT_TRUE(stored == content);

    // Now the service knows the content and every block; a reply longer than
    // any first buffer comes whole.
    EXPECT_EQ(client->UploadWithHash("Math/002/copy.mp4", fileHash).status, 200);
    std::string manyDigests;
    for (int i = 0; i < 70; ++i)
        manyDigests += digests;
    HttpReply held = client->QueryBlocks(manyDigests);
    EXPECT_EQ(held.status, 200);
    EXPECT_EQ(held.length, 210 * BLOCK_RECORD_BYTES);
    EXPECT_EQ(ParseBlockRecords(held.body).size(), 210u);

    // The empty block (last block of a file whose size is a multiple of
    // 512 KiB) is held from the start.
    auto empty = ParseBlockRecords(client->QueryBlocks(Bytes(Sha1Of(""))).body);
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].length, 0u);

    // The share names the course in lower case; the service's paths ignore case.
    HttpReply share = client->CreateShare("", "math");
    EXPECT_EQ(share.status, 200);
    request = LastRequest();
    EXPECT_EQ(request["method"], "POST");
    EXPECT_EQ(request["path"], "/api/shares/moxcreate");
    EXPECT_EQ(request["rawQuery"], "dirname=&basenames=math&shortId=true");
    EXPECT_EQ(request["headers"]["token"], token);
    EXPECT_EQ(request["headers"]["content-length"], "0");
    Json::Value shareReply;
    ASSERT_TRUE(CJsonText::Parse(share.body, shareReply));
    EXPECT_FALSE(shareReply["shareid"].asString().empty());
}

TEST_F(TavroYunApiNetTest, TwoUploadsAtOnceKeepTheirOwnBodies)
{
    std::string token;
    auto client = LoggedInClient(token);
    ASSERT_TRUE(client->IsLogin());
    auto upload = [&](const std::string& path, unsigned seed, int* status) {
        const std::string content = RandomBytes(3 * BLOCK_SIZE_BYTES + 12345, seed);
        std::vector<std::string> blocks = BlocksOf(content);
        std::string blockList;
        for (std::size_t first = 0; first < blocks.size(); first += 2) {
            std::string body = blocks[first] + (first + 1 < blocks.size() ? blocks[first + 1] : "");
            CMemoryBody reader(body);
            HttpReply sent = client->BlockUploads(reader);
            for (const BlockRecord& record : ParseBlockRecords(sent.body))
                AppendBlockListEntry(blockList, record.digest, record.id);
        }
        *status = client->UploadWithBlocks(path, content.size(), blockList).status;
    };
    for (int round = 0; round < 3; ++round) {
        int first = 0, second = 0;
        std::string a = "A/" + std::to_string(round), b = "B/" + std::to_string(round);
        std::thread one(upload, a, 100 + round, &first);
        std::thread two(upload, b, 200 + round, &second);
        one.join();
        two.join();
        EXPECT_EQ(first, 200);
        EXPECT_EQ(second, 200);
        std::string stored;
        ASSERT_TRUE(m_stub.FileContent(a, stored));
        EXPECT_TRUE(stored == RandomBytes(3 * BLOCK_SIZE_BYTES + 12345, 100 + round));
        ASSERT_TRUE(m_stub.FileContent(b, stored));
        EXPECT_TRUE(stored == RandomBytes(3 * BLOCK_SIZE_BYTES + 12345, 200 + round));
    }
}

TEST_F(TavroYunApiNetTest, RepliesOfAnyStatusAndBrokenConnectionsAreValues)
{
    std::string token;
    auto client = LoggedInClient(token);
    ASSERT_TRUE(m_stub.AddFault("queryblocks", "reply", {{"status", "503"}}, "busy"));
    HttpReply busy = client->QueryBlocks(Bytes(Sha1Of("x")));
    EXPECT_EQ(busy.status, 503);
    EXPECT_EQ(busy.body, "busy");

    ASSERT_TRUE(m_stub.AddFault("uploadwithhash", "drop"));
    EXPECT_EQ(client->UploadWithHash("a", Sha1Of("x")).status, 0);

    ASSERT_TRUE(m_stub.AddFault("moxcreate", "nonjson"));
    HttpReply share = client->CreateShare("", "a");
    EXPECT_EQ(share.status, 200);
    EXPECT_EQ(share.body, "<html>not json</html>");

    // An address without a service is no request at all.
    CTavroYunApi off("", SITE_CODE, "teacher", SECRET_DIGEST);
    EXPECT_EQ(off.QueryBlocks("x").status, -1);
    std::string text;
    int state = -1;
    off.Authorize(text, state);
    EXPECT_EQ(state, 1);
}

TEST_F(TavroYunApiNetTest, TokenFollowsRedirectsOnlyWithinTheSameHost)
{
    CLogCapture logs;
    std::string token;
    auto client = LoggedInClient(token);
    const Sha1Digest hash = Sha1Of("unknown");
    const std::string sameHost = m_stub.BaseUrl() + "/api/uploadwithhash?path=moved&hash=" + EncodedBase64(hash);
    ASSERT_TRUE(m_stub.AddFault("uploadwithhash", "redirect", {{"status", "307"}, {"location", sameHost}}));
    ASSERT_TRUE(m_stub.ClearLog());
    EXPECT_EQ(client->UploadWithHash("a", hash).status, 404);
    Json::Value log = m_stub.RequestLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1]["method"], "POST");
    EXPECT_EQ(log[1]["query"]["path"], "moved");
    EXPECT_EQ(log[1]["headers"]["token"], token);

    // "localhost" is another host, even though it is the same service.
    const std::string otherHost = "http://localhost:" + std::to_string(m_stub.Port()) + "/api/uploadwithhash?path=x";
    ASSERT_TRUE(m_stub.AddFault("uploadwithhash", "redirect", {{"location", otherHost}}));
    ASSERT_TRUE(m_stub.ClearLog());
    EXPECT_EQ(client->UploadWithHash("a", hash).status, 302);
    EXPECT_EQ(m_stub.RequestLog().size(), 1u);
    EXPECT_NE(logs.Text().find("Redirect to another host not followed"), std::string::npos);
    EXPECT_EQ(logs.Text().find(token), std::string::npos);
}

TEST_F(TavroYunApiNetTest, SilentPeerIsGivenUpWithinTheTimeLimits)
{
    CSilentPeer peer;
    ASSERT_NE(peer.Port(), 0);
    CTavroYunApi client(peer.Url() + "/api", SITE_CODE, "teacher", SECRET_DIGEST);
    client.SetOnlineProbeUrl(peer.Url());
    YunTimeouts timeouts;
    timeouts.totalSeconds = 2;
    timeouts.joinTotalSeconds = 2;
    timeouts.uploadTotalSeconds = 2;
    client.SetTimeouts(timeouts);

    auto start = Clock::now();
    std::string text;
    int state = -1;
    client.Authorize(text, state);
    EXPECT_EQ(state, 2);
    EXPECT_EQ(client.QueryBlocks(Bytes(Sha1Of("x"))).status, 0);
    const std::string body = RandomBytes(1000, 3);
    CMemoryBody reader(body);
    EXPECT_EQ(client.BlockUploads(reader).status, 0);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(9));
}

TEST_F(TavroYunApiNetTest, AReplyCutOffAfterItsStatusIsNoAnswer)
{
    CCutOffPeer peer;
    CTavroYunApi client(peer.Url() + "/api", SITE_CODE, "teacher", SECRET_DIGEST);
    HttpReply reply = client.QueryBlocks(Bytes(Sha1Of("x")));
    EXPECT_EQ(reply.status, 0);
    EXPECT_TRUE(reply.body.empty());
}

TEST_F(TavroYunApiNetTest, StopFlagAbortsARequestInFlight)
{
    std::string token;
    auto client = LoggedInClient(token);
    struct Case
    {
        const char* endpoint;
        const char* kind;
    };
    // The service stops reading the blocks, or never answers an offer.
    const Case cases[] = {{"blockuploads", "stallbody"}, {"uploadwithhash", "stall"}};
    const std::string body = RandomBytes(2 * BLOCK_SIZE_BYTES, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.endpoint);
        ASSERT_TRUE(m_stub.AddFault(c.endpoint, c.kind, {{"seconds", "60"}}));
        std::atomic<bool> stop{false};
        Clock::time_point stoppedAt;
        std::thread stopper([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            stoppedAt = Clock::now();
            stop = true;
        });
        CMemoryBody reader(body);
        HttpReply reply = std::string(c.endpoint) == "blockuploads" ? client->BlockUploads(reader, &stop)
                                                                    : client->UploadWithHash("a", Sha1Of("x"), &stop);
        auto returnedAt = Clock::now();
        stopper.join();
        EXPECT_NE(reply.status, 200);
        EXPECT_LT(returnedAt - stoppedAt, std::chrono::seconds(1));
        EXPECT_TRUE(m_stub.ReleaseStalls());
    }
}

} // namespace
