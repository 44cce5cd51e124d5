#pragma once

#include "publishing/HttpTransport.h"
#include "publishing/LogEvent.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class CTimer;

// The lock of the collector's pending events; it guards m_events and nothing
// else.
extern std::mutex g_LogLock;

// The computer as every usage message describes it. The texts go out as they
// are; their forms come from SystemInfo.
struct ComputerDescription
{
    std::string loginId; // the user's login name
    std::string ip;
    std::string mac;
    std::string os;
    std::string totalPhy; // "%ld MB"
    std::string disk;     // "%dGB"
    std::string cpuName;
    std::string processType;
    int screenWidth = 0;
    int screenHeight = 0;
};

// The program a usage message names in its "app" member. An empty code
// means the recorder's: "VELIN_PC", "zuruzevozu" and g_AppVersion.
struct LogCollectApp
{
    std::string code;
    std::string name;
    std::string version;
};

// What differs between the collector of the program and one in a test.
struct LogCollectOptions
{
    // The program the messages name; empty: the recorder.
    LogCollectApp app;
    // Encodes a message for the GET query; empty: UrlEncodeLog.
    std::function<std::string(std::string_view)> urlEncode;
    // The buffer file; empty: "logcol" in the data folder.
    std::string bufferPath;
    // Whether a network is there to send on; empty: an interface other than
    // loopback is up and has an address, or the statistics address itself is
    // a loopback one.
    std::function<bool()> isNetworkPresent;
    // Limits of each usage request.
    RequestLimits limits{10, 20, 0, 0};
};

// Gathers the usage events of the recorder and reports them to the
// statistics endpoint. Any thread appends events; a timer on the GUI thread
// starts a worker every five minutes that sends each pending event as one
// GET and keeps those that could not be delivered in the buffer file, to be
// sent again by a later worker (also of a later run).
//
// At most one worker runs at a time, and it alone touches the buffer file
// (m_bufferLock): a tick while a worker still runs is skipped. Shutdown
// stops the timer, ends the worker within about a tenth of a second and
// writes the events still pending to the buffer file, so nothing collected
// is lost at exit. An empty collector URL turns the reports off: pending
// events are then dropped and the buffer file is left alone.
class CLogCollect
{
public:
    // The collector of the program, made on first use with the computer
    // description read at once (the screen size is the GUI's to set). It is
    // never destroyed; Shutdown runs when the process exits normally.
    static CLogCollect& GetInstance();

    explicit CLogCollect(LogCollectOptions options = {});
    ~CLogCollect();
    CLogCollect(const CLogCollect&) = delete;
    CLogCollect& operator=(const CLogCollect&) = delete;

    // Appends a copy of the event; callable from any thread.
    void AddEvent(const LogEvent& event);

    // The pending events, handed over and removed from the queue.
    std::vector<LogEvent> TakeEvents();

    // The collector URL: the statistics endpoint followed by "/1.was?info=".
    void SetUrl(std::string url);
    std::string Url() const;

    // Reads the computer description (user, addresses, system, memory,
    // disks, processor; the primary screen when called on the GUI thread)
    // and prepares the texts of every message, with
    // the version g_AppVersion holds now.
    void CollectSystemInfo();
    void SetComputerDescription(const ComputerDescription& description);
    // The primary screen's size in pixels, read by the GUI.
    void SetScreenSize(int width, int height);

    // Starts the timer on the calling thread, which must run an event loop
    // (the GUI thread). Calling it again restarts the timer.
    void Start(std::chrono::milliseconds interval = DEFAULT_INTERVAL);

    // One tick: starts a worker thread unless one still runs.
    void OnTimer();

    // The worker's job, on the calling thread: sends the pending events and
    // the buffered ones, and buffers what fails. Returns at once when
    // another worker holds the buffer file.
    void SendPending();

    // Stops the timer (call it on the timer's thread), ends a running worker
    // and writes the pending events to the buffer file. Afterwards the
    // collector sends nothing more; events added later wait in memory.
    void Shutdown();

    // Shutdown without the timer: ends a running worker and writes the
    // pending events to the buffer file. Runs at exit for the program's
    // collector.
    void FlushPending();

    // One GET of url, redirects followed, within the collector's limits;
    // "token: " + token is sent when token is not empty. Returns the HTTP
    // status, 0 when no reply came.
    int Send(const std::string& url, const std::string& token);

    // The one-line JSON text sent for an event.
    std::string BuildMessage(const LogEvent& event) const;

    // The line the buffer file holds for an event, line end included.
    static std::string BufferRecord(const LogEvent& event);

    // The events of the buffer file's lines that hold one; other lines are
    // skipped.
    static std::vector<LogEvent> ParseBufferRecords(std::string_view text);

    static constexpr std::chrono::milliseconds DEFAULT_INTERVAL{300000};
    static constexpr const char* BUFFER_FILE_NAME = "logcol";
    static constexpr const char* BUSY_TEXT = "文件正在被其他线程读写，直接退出线程\n";
    static constexpr const char* OFFLINE_TEXT = "No connection!\n";

private:
    std::string BufferPath() const;
    bool IsNetworkPresent(const std::string& url) const;
    std::vector<LogEvent> SendBatch(const std::string& url, const std::vector<LogEvent>& batch);
    void AppendToBuffer(const std::string& path, const std::vector<LogEvent>& events);
    static void ReplaceBuffer(const std::string& path, const std::vector<LogEvent>& events);
    void StopWorker();

    const LogCollectOptions m_options;

    std::vector<LogEvent> m_events; // guarded by g_LogLock

    // The URL and the prepared "user" and "detail" members.
    mutable std::mutex m_textLock;
    std::string m_strUrl;
    ComputerDescription m_computer;
    std::string m_strUser;
    std::string m_strDetail;

    // Held by the worker for its whole run: the buffer file is its alone.
    std::mutex m_bufferLock;

    std::unique_ptr<CTimer> m_timer;
    std::thread m_worker;
    std::atomic<bool> m_workerRunning{false};
    std::atomic<bool> m_stop{false};
};

// Percent-encodes a usage message over its GB18030 (GBK) bytes: ASCII
// letters, digits and "-", "_", ".", "~", ":", "," stay, a space becomes
// "%20", every other byte "%XX" in upper-case hex ("a b,{" gives
// "a%20b,%7B", "课" gives "%BF%CE").
std::string UrlEncodeLog(std::string_view utf8);

// The clip editor's form of the same: over the GB18030 (GBK) bytes, ASCII
// letters, digits and "-", "_", ".", "~" stay, a space becomes "+", every
// other byte "%XX" in upper-case hex ("a b,:" gives "a+b%2C%3A").
std::string UrlEncodeLogForm(std::string_view utf8);

// A text as a JSON string literal: quotes, backslashes and control
// characters escaped, every other byte as it is.
std::string JsonQuote(std::string_view text);
