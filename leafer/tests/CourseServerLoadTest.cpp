// The course server under many and slow clients, over raw loopback sockets:
// a course must stay reachable while others hold connections open, and
// connections that keep the server waiting must be closed in time.
#include "leafer/server/CourseServer.h"
#include "leafer/server/WebReply.h"
#include "leafer/tests/HttpTestClient.h"

#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const std::string PAGE = "<html>catalogue</html>";

// Connections the test holds open; closed when the set goes away.
class CConnectionSet
{
public:
    CConnectionSet() = default;
    CConnectionSet(const CConnectionSet&) = delete;
    CConnectionSet& operator=(const CConnectionSet&) = delete;
    ~CConnectionSet()
    {
        for (int fd : m_sockets)
            close(fd);
    }

    // Connects to the port (waiting at most a quarter of a second) and
    // sends first, when given. Returns the socket, or -1.
    int Open(int port, const std::string& first = std::string())
    {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            m_lastError = std::strerror(errno);
            return -1;
        }
        timeval timeout{0, 250000}; // connect waits at most the send time-out
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
        // From another loopback address: these hundreds of local ports then
        // never keep another test from listening on 127.0.0.1.
        sockaddr_in source{};
        source.sin_family = AF_INET;
        source.sin_addr.s_addr = htonl(INADDR_LOOPBACK + 1);
        bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof(source));
        sockaddr_in peer{};
        peer.sin_family = AF_INET;
        peer.sin_port = htons(static_cast<uint16_t>(port));
        peer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd, reinterpret_cast<sockaddr*>(&peer), sizeof(peer)) != 0 ||
            (!first.empty() &&
             send(fd, first.data(), first.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(first.size()))) {
            m_lastError = std::strerror(errno);
            close(fd);
            return -1;
        }
        m_sockets.push_back(fd);
        return fd;
    }

    size_t Count() const { return m_sockets.size(); }
    const std::string& LastError() const { return m_lastError; }

private:
    std::vector<int> m_sockets;
    std::string m_lastError;
};

// True when the peer has closed fd (end of stream or reset); never blocks.
bool IsClosedByPeer(int fd)
{
    char byte;
    ssize_t n = recv(fd, &byte, 1, MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

double SecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

class CourseServerLoadTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_tree.WriteFile("courses/c1/imsmanifest.xml", "<manifest/>");
        m_tree.WriteFile("courses/c1/index.htm", PAGE);
        ASSERT_EQ(0, m_server.StartCourseServer(m_tree.PathOf("courses"), "c1/index.htm", FindFreePortRange()));
        m_port = m_server.GetServerPort();
        m_host = "127.0.0.1:" + std::to_string(m_port);
    }

    std::string KeepAliveRequest() const
    {
        return CHttpTestClient::Request("/c1/index.htm", m_host, "", "GET", "HTTP/1.1");
    }

    CTempTree m_tree;
    CCourseServer m_server;
    int m_port = 0;
    std::string m_host;
};

TEST_F(CourseServerLoadTest, ACourseFileIsServedWhileSlowAndIdleClientsHoldConnections)
{
    struct Case
    {
        int slow; // send the start of a request, a byte at a time
        int idle; // send nothing
    };
    const Case cases[] = {{200, 0}, {0, 500}, {200, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.slow) + " slow, " + std::to_string(c.idle) + " idle");
        CConnectionSet held;
        for (int i = 0; i < c.idle; ++i)
            held.Open(m_port);
        for (int i = 0; i < c.slow; ++i)
            held.Open(m_port, "G");
        ASSERT_EQ(static_cast<size_t>(c.slow + c.idle), held.Count()) << held.LastError();
        std::this_thread::sleep_for(200ms); // the server takes them all in

        const Clock::time_point asked = Clock::now();
        CHttpTestClient client(m_port);
        CHttpResponse response = client.Exchange(KeepAliveRequest());
        const double seconds = SecondsBetween(asked, Clock::now());
        EXPECT_TRUE(response.m_ok);
        EXPECT_EQ(200, response.m_status);
        EXPECT_EQ(PAGE, response.m_body);
        EXPECT_LT(seconds, 1.0);
    }
}

TEST_F(CourseServerLoadTest, AHundredKeepAliveClientsAreServedAtOnce)
{
    // Like a browser opening a course page with its thumbnails and videos:
    // every connection stays open and each gets its replies without waiting
    // for another one to close.
    std::vector<std::unique_ptr<CHttpTestClient>> clients;
    for (int i = 0; i < 100; ++i) {
        clients.push_back(std::make_unique<CHttpTestClient>(m_port));
        ASSERT_TRUE(clients.back()->IsConnected()) << i;
    }
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < clients.size(); ++i) {
            CHttpResponse response = clients[i]->Exchange(KeepAliveRequest());
            ASSERT_TRUE(response.m_ok) << "client " << i << ", round " << round;
            EXPECT_EQ("HTTP/1.1 200 OK", response.m_statusLine);
            EXPECT_EQ(PAGE, response.m_body);
        }
    }
}

TEST_F(CourseServerLoadTest, ConnectionsThatKeepTheServerWaitingAreClosedInTime)
{
    // A request that never ends however fast it trickles, a connection that
    // sends nothing, and a kept-alive connection that has had its reply and
    // sends nothing more.
    struct Watched
    {
        const char* name;
        int fd;
        Clock::time_point from; // the deadline runs from here
        double earliest;        // seconds
        double latest;
        Clock::time_point closedAt{};
        bool closed = false;
    };
    CConnectionSet held;
    const Clock::time_point start = Clock::now();
    int trickler = held.Open(m_port, "GET /c1/index.htm HTTP/1.1\r\nHost: " + m_host + "\r\nX-Slow: ");
    int silent = held.Open(m_port);
    ASSERT_GE(trickler, 0);
    ASSERT_GE(silent, 0);
    CHttpTestClient keptAlive(m_port);
    CHttpResponse first = keptAlive.Exchange(KeepAliveRequest());
    ASSERT_EQ(200, first.m_status);
    const Clock::time_point replied = Clock::now();
    std::vector<Watched> watched = {
        {"trickling request", trickler, start, 9.0, 12.0},
        {"silent connection", silent, start, 9.0, 12.0},
        {"idle kept-alive connection", keptAlive.Socket(), replied, 14.0, 17.0},
    };
    const Clock::time_point giveUp = start + 19s;
    Clock::time_point nextByte = Clock::now() + 500ms;
    size_t open = watched.size();
    while (open > 0 && Clock::now() < giveUp) {
        std::vector<pollfd> fds;
        for (const Watched& w : watched)
            fds.push_back({w.fd, static_cast<short>(w.closed ? 0 : POLLIN), 0});
        auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(nextByte - Clock::now());
        poll(fds.data(), fds.size(), static_cast<int>(std::max<long long>(0, wait.count())));
        for (Watched& w : watched) {
            if (!w.closed && IsClosedByPeer(w.fd)) {
                w.closed = true;
                w.closedAt = Clock::now();
                --open;
            }
        }
        if (Clock::now() >= nextByte) {
            nextByte += 500ms;
            if (!watched[0].closed)
                send(trickler, "a", 1, MSG_NOSIGNAL);
        }
    }
    for (const Watched& w : watched) {
        ASSERT_TRUE(w.closed) << w.name << " is still open after 19 s";
        double seconds = SecondsBetween(w.from, w.closedAt);
        EXPECT_GE(seconds, w.earliest) << w.name;
        EXPECT_LE(seconds, w.latest) << w.name;
    }
}

} // namespace

// A full class: as many keep-alive connections as the server's limit, opened
// at once. Every one must be served, and every server thread must take a
// share of them (a pool whose threads split the limit but not the accepts
// refuses connections on the busy thread while the other one idles).
TEST(WebServerLoadTest, EveryServerThreadServesAShareOfAFullConnectionLimit)
{
    CWebServer::COptions options;
    options.m_threads = 2;
    options.m_connectionLimit = 64;
    CWebServer server(options);
    std::mutex lock;
    std::set<std::thread::id> threads;
    server.AddHandler(
        "",
        [&](const CWebRequest&, CWebReply& reply) {
            {
                std::lock_guard<std::mutex> guard(lock);
                threads.insert(std::this_thread::get_id());
            }
            reply.m_status = 200;
            reply.SetTextBody("ok");
            return true;
        },
        CWebServer::EPosition::LAST);
    const int port = server.Open(FindFreePortRange(), 5);
    ASSERT_GT(port, 0);
    const std::string host = "127.0.0.1:" + std::to_string(port);

    std::vector<std::unique_ptr<CHttpTestClient>> clients;
    for (int i = 0; i < options.m_connectionLimit; ++i) {
        clients.push_back(std::make_unique<CHttpTestClient>(port));
        ASSERT_TRUE(clients.back()->IsConnected()) << i;
    }
    for (size_t i = 0; i < clients.size(); ++i) {
        CHttpResponse response = clients[i]->Exchange(CHttpTestClient::Request("/x", host, "", "GET", "HTTP/1.1"));
        ASSERT_TRUE(response.m_ok) << "connection " << i;
        EXPECT_EQ(200, response.m_status) << "connection " << i;
    }
    std::lock_guard<std::mutex> guard(lock);
    EXPECT_EQ(static_cast<size_t>(options.m_threads), threads.size());
}
