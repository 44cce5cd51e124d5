#include "tools/cloudstub/CloudStubProcess.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>

namespace {

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// A plain GET; the status (0 without a reply) and the body.
int Get(const std::string& url, std::string* body = nullptr)
{
    CURL* handle = curl_easy_init();
    std::string received;
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &received);
    long status = 0;
    if (curl_easy_perform(handle) == CURLE_OK)
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(handle);
    if (body != nullptr)
        *body = received;
    return static_cast<int>(status);
}

TEST(CloudStubServerTest, ServesTheUpdatePageAndRecordsUsageEvents)
{
    CCloudStubProcess stub;
    ASSERT_TRUE(stub.IsRunning());
    const std::string page = stub.BaseUrl() + "/cms/vqptnr/index.htm";
    EXPECT_EQ(Get(page), 404);
    const std::string description = R"({"curAppVersion":"2.0.0","desc":"a$$b$$c","apkUrl":"http://x/setup.exe"})";
    ASSERT_TRUE(stub.SetUpdateDescription(description));
    std::string body;
    EXPECT_EQ(Get(page, &body), 200);
    EXPECT_EQ(body, description);

    EXPECT_EQ(Get(stub.BaseUrl() + "/1.was?info=%7B%22a%22%3A%22%BF%CE%20x%22%7D"), 200);
    Json::Value log = stub.RequestLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[2]["endpoint"], "statistics");
    EXPECT_EQ(log[2]["rawQuery"], "info=%7B%22a%22%3A%22%BF%CE%20x%22%7D");
    // GBK bytes are no JSON text: the decoded value is logged in hex.
    EXPECT_EQ(log[2]["query"]["info"], "hex:7b2261223a22bfce2078227d");

    // The same entries go to the log file, one a line.
    std::ifstream file(stub.LogFilePath());
    int lines = 0;
    for (std::string line; std::getline(file, line);)
        ++lines;
    EXPECT_EQ(lines, 3);
}

TEST(CloudStubServerTest, ScriptedFaultsComeFirstThenTheEndpointActsNormally)
{
    CCloudStubProcess stub;
    ASSERT_TRUE(stub.IsRunning());
    ASSERT_TRUE(stub.SetUpdateDescription("{}"));
    ASSERT_TRUE(stub.AddFault("update", "reply", {{"status", "500"}, {"count", "2"}}, "oops"));
    ASSERT_TRUE(stub.AddFault("update", "drop"));
    ASSERT_TRUE(stub.AddFault("update", "nonjson"));
    ASSERT_TRUE(stub.AddFault("update", "empty"));
    EXPECT_FALSE(stub.AddFault("update", "no-such-kind"));

    const std::string page = stub.BaseUrl() + "/cms/vqptnr/index.htm";
    std::string body;
    EXPECT_EQ(Get(page, &body), 500);
    EXPECT_EQ(body, "oops");
    EXPECT_EQ(Get(page), 500);
    EXPECT_EQ(Get(page), 0);
    EXPECT_EQ(Get(page, &body), 200);
    EXPECT_EQ(body, "<html>not json</html>");
    EXPECT_EQ(Get(page, &body), 200);
    EXPECT_EQ(body, "");
    EXPECT_EQ(Get(page, &body), 200);
    EXPECT_EQ(body, "{}");
}

TEST(CloudStubServerTest, ListensOnLoopbackOnly)
{
    CCloudStubProcess stub;
    ASSERT_TRUE(stub.IsRunning());
    ifaddrs* list = nullptr;
    ASSERT_EQ(getifaddrs(&list), 0);
    std::string other;
    for (ifaddrs* entry = list; entry != nullptr && other.empty(); entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET || (entry->ifa_flags & IFF_LOOPBACK))
            continue;
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(entry->ifa_addr)->sin_addr, text, sizeof(text));
        other = text;
    }
    freeifaddrs(list);
    if (other.empty())
        GTEST_SKIP() << "no address other than loopback";
    EXPECT_EQ(Get("http://" + other + ":" + std::to_string(stub.Port()) + "/1.was?info=x"), 0);
    EXPECT_EQ(stub.RequestLog().size(), 0u);
}

} // namespace
