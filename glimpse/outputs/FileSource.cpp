#include "glimpse/outputs/FileSource.h"

#include "glimpse/core/Clock.h"
#include "glimpse/core/LittleEndian.h"
#include "glimpse/core/StreamBuffer.h"

#include "framework/system/MessageTypes.h"
#include "framework/window/ThreadMessageQueue.h"
#include "framework/window/Wnd.h"

#include <bit>
#include <cmath>
#include <memory>
#include <optional>
#include <system_error>

namespace {

constexpr std::size_t TIME_OFFSET = 20;

const char* const TEXT_CANNOT_OPEN = "无法打开文件";
const char* const TEXT_INDEX_FAILED = "初始化关键帧失败";
const char* const TEXT_NOT_INITIALISED = "没有初始化";
const char* const TEXT_THREAD_FAILED = "创建线程失败";
const char* const TEXT_ALREADY_PAUSED = "已经在暂停状态";
const char* const TEXT_NOT_PAUSED = "不在暂停状态";
const char* const TEXT_SECTION_NOT_INITIALISED = "Must Init First !";
const char* const TEXT_SECTION_STARTED = "Must Not Stated !";
const char* const TEXT_SECTION_TIME = "Time Error, begintime must < endtime, endtime must < totaltime, ";
const char* const TEXT_SECTION_READ = "Read FAIL";

std::uint32_t RecordTime(const std::vector<std::uint8_t>& record)
{
    return ReadLe32(record.data(), TIME_OFFSET);
}

void SetRecordTime(std::vector<std::uint8_t>& record, std::uint32_t timeMs)
{
    WriteLe32(record.data(), TIME_OFFSET, timeMs);
}

std::uint16_t RecordType(const std::vector<std::uint8_t>& record)
{
    return ReadLe16(record.data(), 2);
}

constexpr std::uint16_t FRAME_END = static_cast<std::uint16_t>(StreamRecordType::FrameEnd);

// A frame end made of another record's header.
std::vector<std::uint8_t> FrameEndFrom(const std::vector<std::uint8_t>& record, std::uint32_t timeMs)
{
    std::vector<std::uint8_t> end(record.begin(), record.begin() + RECORD_HEADER_SIZE);
    WriteLe16(end.data(), 2, FRAME_END);
    WriteLe32(end.data(), 8, RECORD_HEADER_SIZE);
    SetRecordTime(end, timeMs);
    return end;
}

} // namespace

CFileSource::CFileSource(std::string path, IClock& clock) : m_path(std::move(path)), m_clock(clock) {}

CFileSource::~CFileSource()
{
    Close();
}

int CFileSource::Init()
{
    std::lock_guard lock(m_controlLock);
    if (!CanInit())
        return 0;
    // Playing only reads: a recording on a read-only medium plays too.
    m_file = std::fopen(m_path.c_str(), "rb");
    if (m_file == nullptr) {
        SetLastError(TEXT_CANNOT_OPEN);
        return 0;
    }
    if (!ReadRecordingIndex(m_file, m_index)) {
        std::fclose(m_file);
        m_file = nullptr;
        SetLastError(TEXT_INDEX_FAILED);
        return 0;
    }
    m_durationMs.store(m_index.durationMs);
    m_position = 0;
    m_currentMs.store(0);
    m_timeRefSet = false;
    m_threadPaused = false;
    m_sectionMs = 0;
    SetStateBits(SOURCE_STATE_INITIALISED);
    return 1;
}

int CFileSource::Start()
{
    std::lock_guard lock(m_controlLock);
    if (!CanStart())
        return 0;
    // The thread keeps its own share of the promise, which it fulfils while
    // this call may already be returning.
    auto ready = std::make_shared<std::promise<HWND>>();
    std::future<HWND> queue = ready->get_future();
    try {
        m_thread = std::thread([this, ready] { Play(*ready); });
    } catch (const std::system_error&) {
        SetLastError(TEXT_THREAD_FAILED);
        return 0;
    }
    // The queue exists before Start returns, so nothing posted next is lost.
    m_queue.store(queue.get());
    if (m_queue.load() == nullptr) {
        m_thread.join();
        SetLastError(TEXT_THREAD_FAILED);
        return 0;
    }
    SetStateBits(SOURCE_STATE_STARTED);
    return 1;
}

void CFileSource::Stop()
{
    std::lock_guard lock(m_controlLock);
    StopLocked();
}

void CFileSource::StopLocked()
{
    if (!Started())
        return;
    Post(WM_CLOSE, 0);
    m_thread.join();
    m_queue.store(nullptr);
    ClearStateBits(SOURCE_STATE_STARTED);
}

void CFileSource::Close()
{
    std::lock_guard lock(m_controlLock);
    StopLocked();
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_index = {};
    ClearStateBits(SOURCE_STATE_INITIALISED | SOURCE_STATE_PAUSED);
}

bool CFileSource::Post(UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND queue = m_queue.load();
    return queue != nullptr && ::PostMessage(queue, message, wParam, lParam) != FALSE;
}

int CFileSource::Pause()
{
    std::lock_guard lock(m_controlLock);
    if (!Initialised()) {
        SetLastError(TEXT_NOT_INITIALISED);
        return 0;
    }
    if ((State() & SOURCE_STATE_PAUSED) != 0) {
        SetLastError(TEXT_ALREADY_PAUSED);
        return 0;
    }
    // The flag changes at once, so a Resume right after finds it; the play
    // thread follows with the message.
    SetStateBits(SOURCE_STATE_PAUSED);
    if (Started())
        Post(WM_FILESOURCE_PAUSE, 0);
    else
        m_threadPaused = true;
    return 1;
}

int CFileSource::Resume()
{
    std::lock_guard lock(m_controlLock);
    if (!Initialised()) {
        SetLastError(TEXT_NOT_INITIALISED);
        return 0;
    }
    if ((State() & SOURCE_STATE_PAUSED) == 0) {
        SetLastError(TEXT_NOT_PAUSED);
        return 0;
    }
    ClearStateBits(SOURCE_STATE_PAUSED);
    if (Started())
        Post(WM_FILESOURCE_PAUSE, 1);
    else
        m_threadPaused = false;
    return 1;
}

std::int32_t CFileSource::GetTotalLength()
{
    return static_cast<std::int32_t>(m_durationMs.load());
}

std::int32_t CFileSource::GetPosition()
{
    if (!Initialised())
        return 0;
    return static_cast<std::int32_t>(std::min(m_currentMs.load(), m_durationMs.load()));
}

void CFileSource::SetPosition(std::int32_t positionMs)
{
    std::lock_guard lock(m_controlLock);
    if (!Initialised() || positionMs < 0 || static_cast<std::uint32_t>(positionMs) > m_durationMs.load())
        return;
    const auto target = static_cast<std::uint32_t>(positionMs);
    if (Started())
        Post(WM_FILESOURCE_SEEK, target);
    else
        Seek(target, target);
}

void CFileSource::SetRate(float rate)
{
    if (!(rate > 0.0f) || !std::isfinite(rate))
        return;
    m_rate.store(rate);
    Post(WM_FILESOURCE_RATE, 0, static_cast<LPARAM>(std::bit_cast<std::uint32_t>(rate)));
}

float CFileSource::GetRate()
{
    return m_rate.load();
}

bool CFileSource::ReadRecord(Record& record)
{
    if (m_file == nullptr || ReadRecordingRecord(m_file, m_position, record) != ERecordRead::Read)
        return false;
    m_position += static_cast<std::int64_t>(record.size());
    return true;
}

void CFileSource::DeliverRecord(Record record)
{
    Deliver(CStreamBuffer::Create(std::move(record)));
}

void CFileSource::ResetReferences(std::uint32_t timeMs)
{
    m_timeRefSet = true;
    m_timeRefMs = timeMs;
    m_currentMs.store(timeMs);
    m_wallRefMs = m_clock.NowMs();
}

void CFileSource::RestartPacing()
{
    // Pacing goes on from the record read last; before the first record
    // there is nothing to measure from yet.
    if (m_timeRefSet)
        ResetReferences(m_currentMs.load());
    else
        m_wallRefMs = m_clock.NowMs();
}

void CFileSource::Seek(std::uint32_t targetMs, std::uint32_t stampMs)
{
    if (targetMs == 0) {
        m_position = 0;
        ResetReferences(0);
        return;
    }
    auto entry = m_index.entries.lower_bound(targetMs);
    if (entry == m_index.entries.end() || entry == m_index.entries.begin())
        return;
    --entry; // the last key frame strictly before the target
    const std::int64_t before = m_position;
    m_position = entry->second;
    std::vector<Record> caughtUp;
    std::optional<Record> frameEnd;
    bool reached = false;
    Record record;
    while (ReadRecord(record)) {
        if (RecordType(record) == FRAME_END) {
            frameEnd = record;
            continue;
        }
        if (RecordTime(record) >= targetMs) {
            m_position -= static_cast<std::int64_t>(record.size()); // played next
            reached = true;
            break;
        }
        SetRecordTime(record, stampMs);
        caughtUp.push_back(std::move(record));
        record = {};
    }
    if (reached) {
        for (Record& queued : caughtUp)
            DeliverRecord(std::move(queued));
    }
    if (frameEnd) {
        frameEnd->resize(RECORD_HEADER_SIZE);
        SetRecordTime(*frameEnd, stampMs);
        DeliverRecord(std::move(*frameEnd));
    }
    if (!reached) {
        m_position = before;
        return;
    }
    ResetReferences(targetMs);
}

int CFileSource::PlaySection(std::int32_t beginMs, std::int32_t endMs)
{
    std::lock_guard lock(m_controlLock);
    if (!Initialised()) {
        SetLastError(TEXT_SECTION_NOT_INITIALISED);
        return 0;
    }
    if (Started()) {
        SetLastError(TEXT_SECTION_STARTED);
        return 0;
    }
    if (beginMs < 0 || endMs < 0 || endMs < beginMs || static_cast<std::uint32_t>(beginMs) > m_durationMs.load()) {
        SetLastError(TEXT_SECTION_TIME);
        return 0;
    }
    const auto begin = static_cast<std::uint32_t>(beginMs);
    const auto end = static_cast<std::uint32_t>(endMs);
    Seek(begin, m_sectionMs);
    Record record;
    for (;;) {
        if (!ReadRecord(record)) {
            SetLastError(TEXT_SECTION_READ);
            return 0;
        }
        const std::uint32_t timeMs = RecordTime(record);
        if (timeMs > end) {
            DeliverRecord(FrameEndFrom(record, m_sectionMs + end - begin));
            m_sectionMs += end - begin;
            return 1;
        }
        const std::uint32_t outputMs = timeMs - begin + m_sectionMs;
        SetRecordTime(record, outputMs);
        m_currentMs.store(outputMs);
        DeliverRecord(std::move(record));
        record = {};
        std::this_thread::yield();
    }
}

// -- The play thread ----------------------------------------------------------

void CFileSource::Play(std::promise<HWND>& ready)
{
    CThreadMessageQueue queue;
    const HWND handle = queue.GetSafeHwnd();
    ready.set_value(handle);
    if (handle == nullptr)
        return;
    m_timeRefSet = false;
    m_wallRefMs = m_clock.NowMs();
    for (;;) {
        MSG msg{};
        if (queue.PeekMessage(&msg, PM_REMOVE)) {
            if (!Handle(msg))
                break;
            continue;
        }
        Record record;
        if (m_threadPaused || !ReadRecord(record)) {
            queue.Wait(CThreadMessageQueue::WAIT_FOREVER);
            continue;
        }
        const std::uint32_t timeMs = RecordTime(record);
        m_currentMs.store(timeMs);
        if (!m_timeRefSet) {
            m_timeRefSet = true;
            m_timeRefMs = timeMs;
        }
        const double due = ElapsedMs(timeMs, m_timeRefMs);
        const double elapsed = ElapsedMs(m_clock.NowMs(), m_wallRefMs);
        const double rate = m_rate.load();
        if (elapsed * rate < due) {
            // A message that comes meanwhile lets the record go early.
            const double waitMs = std::ceil(due / rate - elapsed);
            queue.Wait(static_cast<int>(std::min(waitMs, double{INT32_MAX})));
        }
        DeliverRecord(std::move(record));
    }
    queue.Close();
}

bool CFileSource::Handle(const MSG& msg)
{
    switch (msg.message) {
    case WM_CLOSE:
        return false;
    case WM_FILESOURCE_PAUSE:
        if (msg.wParam == 0) {
            m_threadPaused = true;
        } else if (m_threadPaused) {
            m_threadPaused = false;
            RestartPacing();
        }
        return true;
    case WM_FILESOURCE_RATE:
        m_rate.store(std::bit_cast<float>(static_cast<std::uint32_t>(msg.lParam)));
        RestartPacing();
        return true;
    case WM_FILESOURCE_SEEK:
        Seek(static_cast<std::uint32_t>(msg.wParam), static_cast<std::uint32_t>(msg.wParam));
        return true;
    default:
        return true;
    }
}
