#include "publishing/BlockRecord.h"
#include "publishing/TavroYunApi.h"
#include "publishing/UploadTask.h"

#include "framework/system/JsonText.h"
#include "publishing/DigestText.h"
#include "publishing/LogCollect.h"
#include "publishing/tests/CloudTestData.h"
#include "publishing/tests/LeftOutCases.h"
#include "tests/support/TempTree.h"
#include "tools/cloudstub/CloudStubProcess.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <thread>

namespace {

using namespace cloudtest;

using namespace std::chrono_literals;
using Clock = UploadTaskOptions::Clock;

const char SHARE_PAGE[] = "https://share.tavro.test";

// The hash a file is offered by, worked out here from its content: SHA-1 over
// the SHA-1 of each 512 KiB block (the last holding the rest, maybe nothing).
std::string OfferedHashOf(const std::string& content)
{
    std::string digests;
    for (std::size_t offset = 0;; offset += BLOCK_SIZE_BYTES) {
        std::string block = content.substr(std::min(offset, content.size()), BLOCK_SIZE_BYTES);
        Sha1Digest digest = Sha1Of(block);
        digests.append(reinterpret_cast<const char*>(digest.data()), digest.size());
        if (block.size() < BLOCK_SIZE_BYTES)
            break;
    }
    return Base64EncodeDigest(Sha1Of(digests));
}

// A progress clock the test drives: every reading is one step later.
class CSteppingClock
{
public:
    explicit CSteppingClock(Clock::duration step) : m_step(step) {}
    Clock::time_point Now() { return m_origin + m_step * m_readings++; }
    // The time of the reading last taken.
    Clock::time_point Last() const { return m_origin + m_step * (m_readings.load() - 1); }
    Clock::time_point Origin() const { return m_origin; }

private:
    const Clock::time_point m_origin = Clock::now();
    const Clock::duration m_step;
    std::atomic<long long> m_readings{0};
};

// Stands in for the course list's window: keeps every posted message in
// order, frees the progress records as the list does.
class CRecordingPoster : public IMessagePoster
{
public:
    struct Message
    {
        UINT message = 0;
        double fraction = 0.0;
        std::string path;
        Clock::time_point postedAt;
        CUploadTask* task = nullptr;
        int state = -1;
    };

    explicit CRecordingPoster(CSteppingClock* clock = nullptr) : m_clock(clock) {}

    // Called on the worker for each progress message, before it returns.
    std::function<void(const UploadProgress&)> onProgress;

    bool Post(UINT message, WPARAM wParam, LPARAM) override
    {
        Message record;
        record.message = message;
        if (message == WM_UPLOAD_PROGRESS) {
            std::unique_ptr<UploadProgress> progress(reinterpret_cast<UploadProgress*>(wParam));
            record.fraction = progress->m_fFraction;
            record.path = progress->m_strLocalPath;
            if (m_clock != nullptr)
                record.postedAt = m_clock->Last();
            if (onProgress)
                onProgress(*progress);
        } else if (message == WM_UPLOAD_COMPLETE) {
            record.task = reinterpret_cast<CUploadTask*>(wParam);
            record.state = record.task->State();
        }
        std::lock_guard<std::mutex> guard(m_lock);
        m_messages.push_back(record);
        m_changed.notify_all();
        return true;
    }

    // Waits (at most timeout) until count WM_UPLOAD_COMPLETE have come.
    bool WaitForCompletes(std::size_t count, std::chrono::milliseconds timeout = 60s)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, timeout, [&] { return CountLocked(WM_UPLOAD_COMPLETE) >= count; });
    }

    std::vector<Message> Messages()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_messages;
    }
    std::vector<Message> Of(UINT message)
    {
        std::vector<Message> found;
        for (const Message& m : Messages()) {
            if (m.message == message)
                found.push_back(m);
        }
        return found;
    }

private:
    std::size_t CountLocked(UINT message) const
    {
        return std::count_if(m_messages.begin(), m_messages.end(),
                             [&](const Message& m) { return m.message == message; });
    }

    CSteppingClock* m_clock;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Message> m_messages;
};

// Records the retry pauses asked for and returns at once.
class CPauseRecorder
{
public:
    void Pause(std::chrono::milliseconds duration)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_pauses.push_back(duration);
    }
    void Clear()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_pauses.clear();
    }
    std::vector<std::chrono::milliseconds> Pauses()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_pauses;
    }

private:
    std::mutex m_lock;
    std::vector<std::chrono::milliseconds> m_pauses;
};

// One logged request, as the cloud service saw it.
struct SeenRequest
{
    std::string endpoint;
    std::string path; // the decoded "path" query value, when there is one
    Json::Value entry;
    std::uint64_t ContentLength() const { return std::stoull(entry["headers"].get("content-length", "0").asString()); }
};

class UploadTaskNetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_stub.IsRunning());
        ASSERT_TRUE(m_stub.AddAccount("teacher", "secret"));
        m_client = std::make_shared<CTavroYunApi>(m_stub.BaseUrl() + "/api", SITE_CODE, "teacher", SECRET_DIGEST);
        m_client->SetOnlineProbeUrl(m_stub.BaseUrl());
        std::string text;
        int state = -1;
        m_client->Authorize(text, state);
        Json::Value reply;
        CJsonText::Parse(text, reply);
        ASSERT_EQ(state, 0);
        ASSERT_TRUE(reply.isObject() && reply["token"].isString());
        m_client->SetToken(reply["token"].asString());
        CLogCollect::GetInstance().TakeEvents();
    }

    UploadTaskOptions Options(CSteppingClock* clock = nullptr, int attempts = 1000)
    {
        UploadTaskOptions options;
        options.attempts = attempts;
        options.pause = [this](std::chrono::milliseconds duration, const std::atomic<bool>&) {
            m_pauses.Pause(duration);
        };
        if (clock != nullptr)
            options.clock = [clock] { return clock->Now(); };
        options.sharePage = SHARE_PAGE;
        return options;
    }

    std::unique_ptr<CUploadTask> Task(const std::string& localPath, const std::string& courseName,
                                      CRecordingPoster& poster, UploadTaskOptions options)
    {
        return std::make_unique<CUploadTask>(m_client, localPath, courseName, &poster, std::move(options));
    }

    // Runs a task to its end; false when it did not end in time.
    int RunToEnd(const std::string& localPath, const std::string& courseName, UploadTaskOptions options)
    {
        CRecordingPoster poster;
        auto task = Task(localPath, courseName, poster, std::move(options));
        if (task->start() != 1 || !poster.WaitForCompletes(1))
            return -1;
        return task->State();
    }

    std::vector<SeenRequest> Requests()
    {
        std::vector<SeenRequest> requests;
        for (const Json::Value& entry : m_stub.RequestLog()) {
            SeenRequest request;
            request.endpoint = entry["endpoint"].asString();
            request.path = entry["query"].get("path", "").asString();
            request.entry = entry;
            requests.push_back(request);
        }
        return requests;
    }

    std::vector<std::string> Endpoints()
    {
        std::vector<std::string> endpoints;
        for (const SeenRequest& request : Requests())
            endpoints.push_back(request.endpoint);
        return endpoints;
    }

    std::string Stored(const std::string& path)
    {
        std::string content;
        return m_stub.FileContent(path, content) ? content : "<not stored>";
    }

    static std::vector<std::string> EventDescriptions()
    {
        std::vector<std::string> descriptions;
        for (const LogEvent& event : CLogCollect::GetInstance().TakeEvents()) {
            EXPECT_EQ(event.eventName, "upload");
            descriptions.push_back(event.eventDesc);
        }
        return descriptions;
    }

    // One WM_UPLOAD_COMPLETE with TS_STOPPING, nothing after it, and the
    // service hears nothing more.
    void ExpectStoppedOnce(CRecordingPoster& poster, CUploadTask& task)
    {
        ASSERT_TRUE(poster.WaitForCompletes(1, 5s));
        std::size_t logged = m_stub.RequestLog().size();
        m_stub.ReleaseStalls();
        std::this_thread::sleep_for(500ms);
        std::vector<CRecordingPoster::Message> messages = poster.Messages();
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back().message, WM_UPLOAD_COMPLETE);
        EXPECT_EQ(poster.Of(WM_UPLOAD_COMPLETE).size(), 1u);
        EXPECT_EQ(messages.back().task, &task);
        EXPECT_EQ(messages.back().state, TS_STOPPING);
        EXPECT_EQ(task.State(), TS_STOPPING);
        // A request the stop abandoned may be logged when the service lets it
        // go; no new one is made.
        std::vector<std::string> endpoints = Endpoints();
        EXPECT_LE(endpoints.size(), logged + 1);
        for (const char* later : {"uploadwithblocks", "moxcreate"})
            EXPECT_EQ(std::count(endpoints.begin(), endpoints.end(), later), 0) << later;
    }

    CCloudStubProcess m_stub;
    std::shared_ptr<CTavroYunApi> m_client;
    CPauseRecorder m_pauses;
    CTempTree m_tree;
};

TEST_F(UploadTaskNetTest, BoundarySizedFilesArriveWholeWithTheProtocolsRequests)
{
    struct FileCase
    {
        const char* relative;
        std::size_t size;
        std::vector<std::uint64_t> blockUploadLengths;
    };
    const FileCase FILES[] = {
        {"001/文件 0.bin", 0, {}},
        {"001/a b 1.bin", 1, {1}},
        {"001/Data/块 524288.bin", 524288, {524288}},
        {"001/Data/524289 x.bin", 524289, {524289}},
        {"002/整 1048576.bin", 1048576, {1048576}},
        {"002/1048577 尾.bin", 1048577, {1048576, 1}},
    };
    std::map<std::string, std::string> contents;
    unsigned seed = 10;
    for (const FileCase& file : FILES) {
        std::string content = RandomBytes(file.size, seed++);
        m_tree.WriteFile(std::string("course/") + file.relative, content);
        contents[std::string("Math 课程/") + file.relative] = content;
    }

    CRecordingPoster poster;
    auto task = Task(m_tree.PathOf("course"), "Math 课程", poster, Options());
    EXPECT_EQ(task->State(), TS_CREATED);
    EXPECT_EQ(task->TotalBytes(), 0u + 1 + 524288 + 524289 + 1048576 + 1048577);
    ASSERT_EQ(task->start(), 1);
    ASSERT_TRUE(poster.WaitForCompletes(1));
    EXPECT_EQ(task->State(), TS_FINISHED);
    EXPECT_TRUE(task->Error().empty());
    EXPECT_TRUE(m_pauses.Pauses().empty());

    for (const auto& [remote, content] : contents)
        EXPECT_TRUE(Stored(remote) == content) << remote;

    // Requests grouped by the file their hash offer named.
    std::vector<SeenRequest> requests = Requests();
    ASSERT_FALSE(requests.empty());
    std::map<std::string, std::vector<SeenRequest>> byFile;
    std::string current;
    for (const SeenRequest& request : requests) {
        if (request.endpoint == "uploadwithhash")
            current = request.path;
        if (request.endpoint != "moxcreate")
            byFile[current].push_back(request);
    }
    for (const FileCase& file : FILES) {
        std::string remote = std::string("Math 课程/") + file.relative;
        SCOPED_TRACE(remote);
        const std::vector<SeenRequest>& seen = byFile[remote];
        std::size_t blocks = file.size / BLOCK_SIZE_BYTES + 1;
        ASSERT_EQ(seen.size(), 3 + file.blockUploadLengths.size());
        EXPECT_EQ(seen[0].entry["query"]["hash"].asString(), OfferedHashOf(contents[remote]));
        EXPECT_EQ(seen[0].entry["status"].asInt(), 404);
        EXPECT_EQ(seen[1].endpoint, "queryblocks");
        EXPECT_EQ(seen[1].ContentLength(), 20 * blocks);
        for (std::size_t i = 0; i < file.blockUploadLengths.size(); ++i) {
            EXPECT_EQ(seen[2 + i].endpoint, "blockuploads");
            EXPECT_EQ(seen[2 + i].ContentLength(), file.blockUploadLengths[i]);
            EXPECT_EQ(seen[2 + i].entry["bodyLength"].asUInt64(), file.blockUploadLengths[i]);
        }
        const SeenRequest& join = seen.back();
        EXPECT_EQ(join.endpoint, "uploadwithblocks");
        EXPECT_EQ(join.path, remote);
        EXPECT_EQ(join.entry["query"]["size"].asString(), std::to_string(file.size));
        EXPECT_EQ(join.ContentLength(), 36 * blocks);
        EXPECT_EQ(join.entry["status"].asInt(), 200);
    }
    // The empty file: its known hash, and the path as it goes on the wire.
    EXPECT_EQ(byFile["Math 课程/001/文件 0.bin"].at(0).entry["rawQuery"].asString(),
              "path=Math+%E8%AF%BE%E7%A8%8B%2F001%2F%E6%96%87%E4%BB%B6+0.bin&hash=vhvewKp0tNyweZQ%2BcFKAlsyphfg%3D");

    // Then the share of the lower-cased course name, and its address.
    EXPECT_EQ(requests.back().endpoint, "moxcreate");
    EXPECT_EQ(requests.back().entry["query"]["basenames"].asString(), "math 课程");
    EXPECT_EQ(requests.back().entry["query"]["dirname"].asString(), "");
    const std::string prefix = std::string(SHARE_PAGE) + "/cloud/";
    ASSERT_GT(task->ShareUrl().size(), prefix.size());
    EXPECT_EQ(task->ShareUrl().substr(0, prefix.size()), prefix);

    std::vector<CRecordingPoster::Message> messages = poster.Messages();
    EXPECT_EQ(poster.Of(WM_UPLOAD_COMPLETE).size(), 1u);
    EXPECT_EQ(messages.back().message, WM_UPLOAD_COMPLETE);
    EXPECT_EQ(messages.back().task, task.get());
    EXPECT_EQ(task->start(), 1); // finished: nothing more happens
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(poster.Of(WM_UPLOAD_COMPLETE).size(), 1u);
}

TEST_F(UploadTaskNetTest, OnlyContentTheServiceLacksIsSent)
{
    const std::string a = RandomBytes(BLOCK_SIZE_BYTES, 1);
    const std::string c = RandomBytes(BLOCK_SIZE_BYTES, 3);
    const std::string first = a + RandomBytes(BLOCK_SIZE_BYTES, 2) + c;
    const std::string second = a + RandomBytes(BLOCK_SIZE_BYTES, 4) + c;
    m_tree.WriteFile("held/lesson.bin", first);
    ASSERT_EQ(RunToEnd(m_tree.PathOf("held"), "Held", Options()), TS_FINISHED);

    // One file shares its first and last blocks with the held one, another
    // is the held content under a new name.
    m_tree.WriteFile("partial/a.bin", second);
    m_tree.WriteFile("partial/b.bin", first);
    ASSERT_TRUE(m_stub.ClearLog());
    ASSERT_EQ(RunToEnd(m_tree.PathOf("partial"), "Partial", Options()), TS_FINISHED);

    EXPECT_TRUE(Stored("Partial/a.bin") == second);
    EXPECT_TRUE(Stored("Partial/b.bin") == first);
    std::vector<std::string> endpoints;
    std::vector<std::uint64_t> lengths;
    for (const SeenRequest& request : Requests()) {
        endpoints.push_back(request.endpoint);
        lengths.push_back(request.ContentLength());
    }
    const std::vector<std::string> EXPECTED = {"uploadwithhash",   "queryblocks",    "blockuploads",
                                               "uploadwithblocks", "uploadwithhash", "moxcreate"};
    EXPECT_EQ(endpoints, EXPECTED);
    ASSERT_EQ(lengths.size(), EXPECTED.size());
    EXPECT_EQ(lengths[1], 4u * 20);
    EXPECT_EQ(lengths[2], BLOCK_SIZE_BYTES); // only the middle block
}

TEST_F(UploadTaskNetTest, FailuresOfTheServiceAreRetriedAfterAPause)
{
    struct FaultCase
    {
        const char* endpoint;
        const char* kind;
        int status;
        int count;
        std::size_t pauses;
        const char* event;
    };
    const FaultCase CASES[] = {
        {"uploadwithhash", "reply", 500, 2, 2, ""},
        {"uploadwithhash", "drop", 0, 1, 1, ""},
        {"queryblocks", "reply", 503, 1, 1, "queryblocks error"},
        {"blockuploads", "reply", 500, 1, 1, "blockuploads error,status_code:500"},
        // 200 without records: the blocks stay unconfirmed.
        {"blockuploads", "empty", 0, 1, 1, ""},
        {"uploadwithblocks", "reply", 502, 1, 1, ""},
        {"uploadwithblocks", "reply", 404, 1, 1, "Upload Failed, Try again."},
    };
    int number = 0;
    for (const FaultCase& fault : CASES) {
        std::string course = "Retry" + std::to_string(++number);
        SCOPED_TRACE(course + " " + fault.endpoint + " " + fault.kind);
        const std::string content = RandomBytes(2 * BLOCK_SIZE_BYTES + 5, 100 + number);
        m_tree.WriteFile(course + "/001/screen.mp4", content);
        std::map<std::string, std::string> parameters{{"count", std::to_string(fault.count)}};
        if (fault.status != 0)
            parameters["status"] = std::to_string(fault.status);
        ASSERT_TRUE(m_stub.AddFault(fault.endpoint, fault.kind, parameters, "service trouble"));
        m_pauses.Clear();

        EXPECT_EQ(RunToEnd(m_tree.PathOf(course), course, Options()), TS_FINISHED);
        EXPECT_TRUE(Stored(course + "/001/screen.mp4") == content);
        std::vector<std::chrono::milliseconds> asked = m_pauses.Pauses();
        EXPECT_EQ(asked.size(), fault.pauses);
        for (std::chrono::milliseconds pause : asked)
            EXPECT_EQ(pause, 2000ms);
        std::vector<std::string> events = EventDescriptions();
        if (*fault.event != '\0') {
            EXPECT_NE(std::find(events.begin(), events.end(), fault.event), events.end());
        }
    }
}

TEST_F(UploadTaskNetTest, AFileThatUsesUpItsAttemptsEndsTheCourse)
{
    struct ExhaustCase
    {
        const char* endpoint;
        const char* kind;
        const char* repeatedEndpoint;
    };
    // A service that keeps failing, and one that accepts blocks but never
    // confirms them: both end after the first try and two retries.
    const ExhaustCase CASES[] = {
        {"uploadwithhash", "reply", "uploadwithhash"},
        {"blockuploads", "empty", "blockuploads"},
    };
    int number = 0;
    for (const ExhaustCase& c : CASES) {
        std::string course = "Exhaust" + std::to_string(++number);
        SCOPED_TRACE(course);
        m_tree.WriteFile(course + "/a.bin", RandomBytes(1000, 200 + number));
        m_tree.WriteFile(course + "/b.bin", RandomBytes(1000, 300 + number));
        ASSERT_TRUE(m_stub.AddFault(c.endpoint, c.kind, {{"count", "3"}}));
        ASSERT_TRUE(m_stub.ClearLog());
        m_pauses.Clear();

        CRecordingPoster poster;
        auto task = Task(m_tree.PathOf(course), course, poster, Options(nullptr, 2));
        ASSERT_EQ(task->start(), 1);
        ASSERT_TRUE(poster.WaitForCompletes(1, 20s));
        EXPECT_EQ(task->State(), TS_FAILED);
        EXPECT_EQ(task->Error(), "!!Error!! when upload " + course + "/a.bin");
        EXPECT_EQ(m_pauses.Pauses().size(), 2u);

        std::vector<std::string> endpoints = Endpoints();
        EXPECT_EQ(std::count(endpoints.begin(), endpoints.end(), c.repeatedEndpoint), 3);
        for (const SeenRequest& request : Requests())
            EXPECT_NE(request.path, course + "/b.bin"); // the course ended at a.bin
        EXPECT_EQ(std::count(endpoints.begin(), endpoints.end(), "moxcreate"), 0);
        std::vector<std::string> events = EventDescriptions();
        EXPECT_NE(std::find(events.begin(), events.end(), "Attempts have been used up"), events.end());
    }
}

TEST_F(UploadTaskNetTest, AnExpiredLoginEndsTheCourseAtOnce)
{
    // The service forgets the session (a restart, an expired token): from
    // then on it answers 401 to every request, and no retry can succeed.
    struct ExpiryCase
    {
        const char* endpoint;
        const char* kind; // expire: the request succeeds, the next ones get 401
    };
    const ExpiryCase CASES[] = {
        {"blockuploads", "expire"},    {"uploadwithhash", "reply"}, {"queryblocks", "reply"},
        {"uploadwithblocks", "reply"}, {"moxcreate", "reply"},
    };
    int number = 0;
    for (const ExpiryCase& c : CASES) {
        std::string course = "Expired" + std::to_string(++number);
        SCOPED_TRACE(course + " " + c.endpoint + " " + c.kind);
        // Four blocks: the first blockuploads carries two, the second the rest.
        m_tree.WriteFile(course + "/a.bin", RandomBytes(3 * BLOCK_SIZE_BYTES + 10, 500 + number));
        m_tree.WriteFile(course + "/b.bin", RandomBytes(1000, 600 + number));
        ASSERT_TRUE(m_stub.AddFault(c.endpoint, c.kind, {{"status", "401"}}, "{\"error\":\"unauthorized\"}"));
        ASSERT_TRUE(m_stub.ClearLog());
        m_pauses.Clear();

        CRecordingPoster poster;
        auto task = Task(m_tree.PathOf(course), course, poster, Options());
        const Clock::time_point started = Clock::now();
        ASSERT_EQ(task->start(), 1);
        ASSERT_TRUE(poster.WaitForCompletes(1, 5s));
        EXPECT_LT(Clock::now() - started, 5s);
        EXPECT_EQ(task->State(), TS_FAILED);
        EXPECT_EQ(task->Error(), "login expired");
        EXPECT_TRUE(task->ShareUrl().empty());
        EXPECT_TRUE(m_pauses.Pauses().empty());

        // The 401 was the last request: nothing was tried again.
        std::this_thread::sleep_for(200ms);
        std::vector<SeenRequest> requests = Requests();
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.back().endpoint, c.endpoint);
        EXPECT_EQ(requests.back().entry["status"].asInt(), 401);
        EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                                [](const SeenRequest& r) { return r.entry["status"].asInt() == 401; }),
                  1);
        std::vector<std::string> events = EventDescriptions();
        EXPECT_NE(std::find(events.begin(), events.end(), "login expired"), events.end());
        // The next course logs in again.
        std::string text;
        int state = -1;
        m_client->Authorize(text, state);
        Json::Value reply;
        CJsonText::Parse(text, reply);
        ASSERT_TRUE(reply.isObject() && reply["token"].isString());
        m_client->SetToken(reply["token"].asString());
        EventDescriptions();
    }
}

TEST_F(UploadTaskNetTest, ARefusedFileFailsTheCourseWithoutAShareAndARestartCompletesIt)
{
    const std::string first = RandomBytes(3000, 41);
    const std::string second = RandomBytes(4000, 42);
    m_tree.WriteFile("Refused/1 first.bin", first);
    m_tree.WriteFile("Refused/2 second.bin", second);
    ASSERT_TRUE(m_stub.AddFault("uploadwithhash", "reply", {{"status", "400"}}, "path not allowed"));

    CRecordingPoster poster;
    auto task = Task(m_tree.PathOf("Refused"), "Refused", poster, Options());
    ASSERT_EQ(task->start(), 1);
    ASSERT_TRUE(poster.WaitForCompletes(1));
    EXPECT_EQ(task->State(), TS_FAILED);
    EXPECT_NE(task->Error().find("Refused/1 first.bin"), std::string::npos) << task->Error();
    EXPECT_TRUE(task->ShareUrl().empty());
    EXPECT_EQ(Stored("Refused/1 first.bin"), "<not stored>");
    EXPECT_TRUE(Stored("Refused/2 second.bin") == second); // the rest went up
    std::vector<std::string> endpoints = Endpoints();
    EXPECT_EQ(std::count(endpoints.begin(), endpoints.end(), "moxcreate"), 0);
    std::vector<std::string> events = EventDescriptions();
    EXPECT_NE(std::find(events.begin(), events.end(), "path not allowed"), events.end())
        << (events.empty() ? "" : events.front());

    // A failed task starts over from its first file.
    ASSERT_EQ(task->start(), 1);
    ASSERT_TRUE(poster.WaitForCompletes(2));
    EXPECT_EQ(task->State(), TS_FINISHED);
    EXPECT_TRUE(task->Error().empty());
    EXPECT_FALSE(task->ShareUrl().empty());
    EXPECT_TRUE(Stored("Refused/1 first.bin") == first);
}

TEST_F(UploadTaskNetTest, AHostileShareReplyFailsTheCourse)
{
    m_tree.WriteFile("Hostile/a.bin", RandomBytes(2000, 43));
    ASSERT_TRUE(m_stub.AddFault("moxcreate", "deepjson"));
    CRecordingPoster poster;
    auto task = Task(m_tree.PathOf("Hostile"), "Hostile", poster, Options());
    ASSERT_EQ(task->start(), 1);
    ASSERT_TRUE(poster.WaitForCompletes(1));
    EXPECT_EQ(task->State(), TS_FAILED);
    EXPECT_TRUE(task->ShareUrl().empty());
    std::vector<std::string> endpoints = Endpoints();
    EXPECT_EQ(std::count(endpoints.begin(), endpoints.end(), "moxcreate"), 1);
}

TEST_F(UploadTaskNetTest, StopRightAfterStartEndsOnce)
{
    m_tree.WriteFile("Big/screen.mp4", RandomBytes(32 << 20, 7));
    CRecordingPoster poster;
    auto task = Task(m_tree.PathOf("Big"), "Big", poster, Options());
    ASSERT_EQ(task->start(), 1);
    EXPECT_EQ(task->stop(), 1);
    int state = task->State();
    EXPECT_TRUE(state == TS_STOP_REQUESTED || state == TS_STOPPING) << state;
    ExpectStoppedOnce(poster, *task);
    EXPECT_LE(m_stub.RequestLog().size(), 1u);
}

TEST_F(UploadTaskNetTest, StopInsideAStalledRequestEndsPromptly)
{
    m_tree.WriteFile("Stall/a.bin", RandomBytes(100, 8));
    ASSERT_TRUE(m_stub.AddFault("uploadwithhash", "stall", {{"seconds", "30"}}));
    CRecordingPoster poster;
    auto task = Task(m_tree.PathOf("Stall"), "Stall", poster, Options());
    ASSERT_EQ(task->start(), 1);
    std::this_thread::sleep_for(300ms);
    auto stoppedAt = Clock::now();
    task->stop();
    ASSERT_TRUE(poster.WaitForCompletes(1, 5s));
    EXPECT_LT(Clock::now() - stoppedAt, 2s);
    ExpectStoppedOnce(poster, *task);
}

TEST_F(UploadTaskNetTest, StopWhileABodyIsSentEndsOnce)
{
    m_tree.WriteFile("Body/a.bin", RandomBytes(4 * BLOCK_SIZE_BYTES, 9));
    CSteppingClock clock(1s); // every reading may post a progress message
    CRecordingPoster poster(&clock);
    auto task = Task(m_tree.PathOf("Body"), "Body", poster, Options(&clock));
    poster.onProgress = [&task](const UploadProgress&) { task->stop(); };
    ASSERT_EQ(task->start(), 1);
    ExpectStoppedOnce(poster, *task);
    std::vector<std::string> endpoints = Endpoints();
    EXPECT_LE(std::count(endpoints.begin(), endpoints.end(), "blockuploads"), 1);
    EXPECT_EQ(Stored("Body/a.bin"), "<not stored>");
}

TEST_F(UploadTaskNetTest, StopBetweenFilesEndsBeforeTheNextFile)
{
    const std::string known = RandomBytes(5000, 11);
    m_tree.WriteFile("Known/a.bin", known);
    ASSERT_EQ(RunToEnd(m_tree.PathOf("Known"), "Known", Options()), TS_FINISHED);
    m_tree.WriteFile("Between/1.bin", known); // held: stored by its hash alone
    m_tree.WriteFile("Between/2.bin", RandomBytes(5000, 12));
    ASSERT_TRUE(m_stub.ClearLog());

    CSteppingClock clock(1s);
    CRecordingPoster poster(&clock);
    auto task = Task(m_tree.PathOf("Between"), "Between", poster, Options(&clock));
    poster.onProgress = [&task](const UploadProgress&) { task->stop(); };
    ASSERT_EQ(task->start(), 1);
    ExpectStoppedOnce(poster, *task);
    std::vector<SeenRequest> requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "Between/1.bin");
}

TEST_F(UploadTaskNetTest, AFileThatShrinksWhileSentIsReadAgain)
{
    const std::string content = RandomBytes(4 * BLOCK_SIZE_BYTES, 16);
    m_tree.WriteFile("Shrink/a.bin", content);
    CSteppingClock clock(1s);
    CRecordingPoster poster(&clock);
    auto task = Task(m_tree.PathOf("Shrink"), "Shrink", poster, Options(&clock));
    // The teacher cuts the file while its first blocks go out.
    std::atomic<bool> cut{false};
    const std::string path = m_tree.PathOf("Shrink/a.bin");
    poster.onProgress = [&](const UploadProgress&) {
        if (!cut.exchange(true)) {
            ASSERT_EQ(truncate(path.c_str(), 1000), 0);
        }
    };
    ASSERT_EQ(task->start(), 1);
    ASSERT_TRUE(poster.WaitForCompletes(1));
    EXPECT_EQ(task->State(), TS_FINISHED);
    EXPECT_TRUE(Stored("Shrink/a.bin") == content.substr(0, 1000));
    EXPECT_EQ(m_pauses.Pauses().size(), 1u);
}

TEST_F(UploadTaskNetTest, ProgressIsCappedAndAtMostOnceASecond)
{
    m_tree.WriteFile("Progress/a.bin", RandomBytes(6 * BLOCK_SIZE_BYTES + 77, 13));
    CSteppingClock clock(300ms);
    CRecordingPoster poster(&clock);
    auto task = Task(m_tree.PathOf("Progress"), "Progress", poster, Options(&clock));
    ASSERT_EQ(task->start(), 1);
    ASSERT_TRUE(poster.WaitForCompletes(1));
    ASSERT_EQ(task->State(), TS_FINISHED);

    std::vector<CRecordingPoster::Message> progress = poster.Of(WM_UPLOAD_PROGRESS);
    ASSERT_GE(progress.size(), 2u);
    Clock::time_point previous = clock.Origin(); // the reading start took
    double fraction = 0.0;
    for (const CRecordingPoster::Message& message : progress) {
        EXPECT_GE(message.postedAt - previous, 1s);
        EXPECT_GE(message.fraction, fraction);
        EXPECT_GT(message.fraction, 0.0);
        EXPECT_LE(message.fraction, 0.999);
        EXPECT_EQ(message.path, m_tree.PathOf("Progress"));
        previous = message.postedAt;
        fraction = message.fraction;
    }

    // A clock that stands still: no message at all.
    CSteppingClock still(0s);
    CRecordingPoster quiet(&still);
    m_tree.WriteFile("Quiet/a.bin", RandomBytes(3 * BLOCK_SIZE_BYTES, 14));
    auto quietTask = Task(m_tree.PathOf("Quiet"), "Quiet", quiet, Options(&still));
    ASSERT_EQ(quietTask->start(), 1);
    ASSERT_TRUE(quiet.WaitForCompletes(1));
    EXPECT_TRUE(quiet.Of(WM_UPLOAD_PROGRESS).empty());
}

TEST_F(UploadTaskNetTest, ProgressOfAHeldCourseStopsShortOfWholeAndAnEmptyCourseIsZero)
{
    struct ProgressCase
    {
        const char* course;
        std::string content;
        double fraction;
    };
    const ProgressCase CASES[] = {
        {"Whole", RandomBytes(70000, 15), 0.999},
        {"Empty", std::string(), 0.0},
    };
    for (const ProgressCase& c : CASES) {
        SCOPED_TRACE(c.course);
        m_tree.WriteFile(std::string(c.course) + "/a.bin", c.content);
        // The second run finds the content held and reports it at once.
        ASSERT_EQ(RunToEnd(m_tree.PathOf(c.course), c.course, Options()), TS_FINISHED);
        CSteppingClock clock(2s);
        CRecordingPoster poster(&clock);
        auto task = Task(m_tree.PathOf(c.course), c.course, poster, Options(&clock));
        ASSERT_EQ(task->start(), 1);
        ASSERT_TRUE(poster.WaitForCompletes(1));
        std::vector<CRecordingPoster::Message> progress = poster.Of(WM_UPLOAD_PROGRESS);
        ASSERT_EQ(progress.size(), 1u);
        EXPECT_EQ(progress[0].fraction, c.fraction);
    }
}

TEST_F(UploadTaskNetTest, TheWalkSkipsLinksSpecialFilesAndBackupFolders)
{
    m_tree.WriteFile("Walk/001/a.bin", "lesson");
    m_tree.WriteFile("Walk/001_backup/old.bin", "edited out");
    m_tree.WriteFile("secret.txt", "outside the course");
    ASSERT_EQ(symlink(m_tree.PathOf("secret.txt").c_str(), m_tree.PathOf("Walk/001/link.txt").c_str()), 0);
    ASSERT_EQ(symlink(m_tree.PathOf("Walk/001").c_str(), m_tree.PathOf("Walk/folder-link").c_str()), 0);
    ASSERT_EQ(mkfifo(m_tree.PathOf("Walk/001/pipe").c_str(), 0600), 0);

    ASSERT_EQ(RunToEnd(m_tree.PathOf("Walk") + "/", "Walk", Options()), TS_FINISHED);
    std::vector<std::string> offered;
    for (const SeenRequest& request : Requests()) {
        if (request.endpoint == "uploadwithhash")
            offered.push_back(request.path);
    }
    EXPECT_EQ(offered, std::vector<std::string>{"Walk/001/a.bin"});
    EXPECT_EQ(Stored("Walk/001/a.bin"), "lesson");
}

// The clip editor's and the writers' leftovers stay home; their look-alikes
// go up, and the size the progress is measured against is what was sent.
TEST_F(UploadTaskNetTest, TheWalkSkipsWhatEditsAndWritesLeaveBehind)
{
    std::vector<std::string> sent;
    std::uint64_t sentBytes = 0;
    for (const LeftOutCase& c : LEFT_OUT_CASES) {
        m_tree.WriteFile(std::string("Left/") + c.path, c.path);
        if (c.sent) {
            sent.push_back(std::string("Left/") + c.path);
            sentBytes += std::string(c.path).size();
        }
    }
    EXPECT_EQ(CUploadTask::GetPathSize(m_tree.PathOf("Left")), sentBytes);

    ASSERT_EQ(RunToEnd(m_tree.PathOf("Left"), "Left", Options()), TS_FINISHED);
    std::vector<std::string> offered;
    for (const SeenRequest& request : Requests()) {
        if (request.endpoint == "uploadwithhash")
            offered.push_back(request.path);
    }
    std::sort(offered.begin(), offered.end());
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(offered, sent);
    for (const LeftOutCase& c : LEFT_OUT_CASES) {
        if (c.sent)
            EXPECT_EQ(Stored(std::string("Left/") + c.path), c.path);
    }
}

// The lists hand the task a course folder as they hold it, without a
// trailing separator; one more separator (also after a single file) changes
// neither the size counted nor the remote paths.
TEST_F(UploadTaskNetTest, ATrailingSeparatorOnTheLocalPathChangesNothing)
{
    struct Case
    {
        const char* file; // what the tree holds
        const char* local;
        const char* course;
        const char* stored;
        const char* content;
    };
    const Case CASES[] = {
        {"Plain/001/a.bin", "Plain", "Plain", "Plain/001/a.bin", "plain"},
        {"Slash/001/a.bin", "Slash/", "Slash", "Slash/001/a.bin", "slash"},
        {"file/lesson.mp4", "file/lesson.mp4/", "File/lesson.mp4", "File/lesson.mp4", "file"},
        // No caller passes more than one; all of them go (one alone was kept
        // once, which glued the course name to the first folder's name).
        {"Double/001/a.bin", "Double//", "Double", "Double/001/a.bin", "double"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.local);
        m_tree.WriteFile(c.file, c.content);
        ASSERT_TRUE(m_stub.ClearLog());
        EXPECT_EQ(CUploadTask::GetPathSize(m_tree.PathOf(c.local)), std::string(c.content).size());
        ASSERT_EQ(RunToEnd(m_tree.PathOf(c.local), c.course, Options()), TS_FINISHED);
        std::vector<std::string> offered;
        for (const SeenRequest& request : Requests()) {
            if (request.endpoint == "uploadwithhash")
                offered.push_back(request.path);
        }
        EXPECT_EQ(offered, std::vector<std::string>{c.stored});
        EXPECT_EQ(Stored(c.stored), c.content);
    }
}

TEST_F(UploadTaskNetTest, StartNeedsALoggedInClientAndASingleFileMakesNoShare)
{
    m_tree.WriteFile("single/lesson.mp4", "one file");
    CRecordingPoster poster;

    auto loggedOut = std::make_shared<CTavroYunApi>(m_stub.BaseUrl() + "/api", SITE_CODE, "teacher", SECRET_DIGEST);
    CUploadTask notLoggedIn(loggedOut, m_tree.PathOf("single"), "single", &poster, Options());
    EXPECT_EQ(notLoggedIn.start(), 0);
    EXPECT_EQ(notLoggedIn.State(), TS_CREATED);
    CUploadTask noClient(nullptr, m_tree.PathOf("single"), "single", &poster, Options());
    EXPECT_EQ(noClient.start(), 0);

    EXPECT_EQ(RunToEnd(m_tree.PathOf("single/lesson.mp4"), "Single/lesson.mp4", Options()), TS_FINISHED);
    EXPECT_EQ(Stored("Single/lesson.mp4"), "one file");
    std::vector<std::string> endpoints = Endpoints();
    EXPECT_EQ(std::count(endpoints.begin(), endpoints.end(), "moxcreate"), 0);

    EXPECT_EQ(RunToEnd(m_tree.PathOf("nothing here"), "Nothing", Options()), TS_FAILED);
    EXPECT_TRUE(poster.Messages().empty());
}

} // namespace
