#pragma once

#include "glimpse/core/RecordingFile.h"
#include "glimpse/core/Source.h"

#include "framework/window/WindowTypes.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class IClock;

// The play thread's messages.
constexpr UINT WM_FILESOURCE_PAUSE = 0x6A4; // wParam 0 pause, 1 resume
constexpr UINT WM_FILESOURCE_SEEK = 0x6A5;  // wParam the time in ms
constexpr UINT WM_FILESOURCE_RATE = 0x6A6;  // lParam the rate's float bits

// The source that plays a recording file (.qvx) into its renders.
//
// Started, a play thread delivers the records at the pace of their times,
// scaled by the rate; pause, seek, rate and the end reach it as messages on
// its own thread queue (CThreadMessageQueue), so the file, the index and the
// pacing references belong to that thread while it runs. It plays through the
// closing key-frame mark and the index record (delivered like data), then
// waits for messages. A seek delivers the key frame before the target and
// every change below it at once, stamped with the target, then one frame end.
//
// Not started, PlaySection pushes a time window through the renders on the
// caller's thread, with times that go on across sections.
//
// Every record is checked before use (ReadRecordingRecord): a bad record ends
// playing at that point as the end of the file does.
class CFileSource : public CSource
{
public:
    // clock: the pacing's millisecond clock.
    explicit CFileSource(std::string path, IClock& clock);
    ~CFileSource() override;

    int Init() override;
    int Start() override;
    void Stop() override;
    void Close() override;
    int Pause() override;
    int Resume() override;
    std::int32_t GetTotalLength() override;
    std::int32_t GetPosition() override;
    void SetPosition(std::int32_t positionMs) override;
    void SetRate(float rate) override;
    float GetRate() override;
    // A renderer that joins waits for the next key frame in the file.
    void RequestKeyFrame() override {}
    int PlaySection(std::int32_t beginMs, std::int32_t endMs) override;

private:
    using Record = std::vector<std::uint8_t>;

    bool Initialised() const { return (State() & SOURCE_STATE_INITIALISED) != 0; }
    bool Started() const { return (State() & SOURCE_STATE_STARTED) != 0; }
    void StopLocked();
    bool Post(UINT message, WPARAM wParam, LPARAM lParam = 0);

    // At the file position; the position moves past it only when it was read.
    bool ReadRecord(Record& record);
    void DeliverRecord(Record record);
    void Seek(std::uint32_t targetMs, std::uint32_t stampMs);
    void ResetReferences(std::uint32_t timeMs);
    void RestartPacing();

    void Play(std::promise<HWND>& ready);
    // False for WM_CLOSE.
    bool Handle(const MSG& msg);

    const std::string m_path;
    IClock& m_clock;
    std::mutex m_controlLock; // Init, Start, Stop, Close, seeks and sections
    std::FILE* m_file = nullptr;
    SRecordingIndex m_index;

    // The play thread's while it runs, the caller's otherwise.
    std::int64_t m_position = 0;
    bool m_timeRefSet = false;
    std::uint32_t m_timeRefMs = 0;
    std::uint32_t m_wallRefMs = 0;
    bool m_threadPaused = false;
    std::uint32_t m_sectionMs = 0;

    std::atomic<std::uint32_t> m_currentMs{0};
    std::atomic<std::uint32_t> m_durationMs{0};
    std::atomic<float> m_rate{1.0f};
    std::atomic<HWND> m_queue{nullptr};
    std::thread m_thread;
};
