#pragma once

#include "publishing/FileBlocks.h"
#include "publishing/HttpTransport.h"
#include "publishing/IMessagePoster.h"
#include "publishing/IUploadTask.h"
#include "publishing/UploadProgress.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class CTavroYunApi;

// States of an upload task.
enum UploadTaskState : int
{
    TS_STOP_REQUESTED = 0, // stop asked a running worker to stop
    TS_STOPPING = 1,       // the worker stopped on request, or had ended when stop came
    TS_CREATED = 2,
    TS_RUNNING = 3,
    TS_FINISHED = 6, // every file sent and the share created
    TS_FAILED = 7,
};

// What tests (and only tests) change about a task's timing.
struct UploadTaskOptions
{
    using Clock = std::chrono::steady_clock;

    // Tries after the first for one file before the course fails.
    int attempts = 1000;
    std::chrono::milliseconds retryPause{2000};
    // Waits between tries; must return early when stop becomes set. The
    // default sleeps in short slices and looks at the flag between them.
    std::function<void(std::chrono::milliseconds, const std::atomic<bool>& stop)> pause;
    // The clock of the progress messages' rate.
    std::function<Clock::time_point()> clock;
    // The service's web address; the share link is this + "/cloud/" + id.
    // When not given, the "sharePage" endpoint setting.
    std::optional<std::string> sharePage;
};

// Publishes one course folder (or one file) to the cloud storage service on a
// worker thread. Each file is cut into 512 KiB blocks with a SHA-1 each and
// offered by a hash over those digests; when the service does not know the
// content, the task asks which blocks it holds, sends the others two to a
// request and has the service join them. After the last file of a folder it
// creates a share and keeps its address.
//
// The worker never touches a window: it reports through the poster with
// WM_UPLOAD_PROGRESS (a heap UploadProgress the receiver frees) and, exactly
// once per run and as its very last act, WM_UPLOAD_COMPLETE with the task (as
// an IUploadTask pointer).
// NOTE: the receiver of WM_UPLOAD_COMPLETE may delete the task; the worker
// touches nothing of it after posting.
//
// start, stop, State and the destructor belong to the owner's thread. The
// texts (ShareUrl, Error) are written by the worker before it posts
// WM_UPLOAD_COMPLETE and may be read once that message has arrived.
class CUploadTask : public IUploadTask
{
public:
    // The client is shared so that a worker still inside a request keeps it
    // alive; the poster (the owning list's window) must outlive the run.
    CUploadTask(std::shared_ptr<CTavroYunApi> api, std::string localPath, std::string courseName, IMessagePoster* owner,
                UploadTaskOptions options = {});
    // Stops a worker that still runs and waits for it (bounded: every request
    // and pause ends within a fraction of a second of a stop).
    ~CUploadTask() override;
    CUploadTask(const CUploadTask&) = delete;
    CUploadTask& operator=(const CUploadTask&) = delete;

    // 1 when a worker was started or the task had already finished; 0 when
    // the client is missing or not logged in, or a worker already runs. A
    // failed task starts again from its first file.
    int start() override;
    // Asks a running worker to stop; never waits. Returns 1.
    int stop() override;

    int State() const override { return m_state.load(); }
    const std::string& ShareUrl() const override { return m_strShareUrl; }
    const std::string& Error() const override { return m_strError; }
    const std::string& LocalPath() const override { return m_strLocalPath; }
    std::uint64_t TotalBytes() const { return m_nTotalBytes; }

    // The bytes an upload of path sends: a regular file's size, or the sum
    // over the regular files of a folder tree as the upload walks it
    // (symbolic links, other special files and what IsLeftOut names left
    // out); 0 otherwise.
    static std::uint64_t GetPathSize(const std::string& path);

    // True for an entry of a course folder that is never published: the
    // clip editor's backup and save/restore copies of a chapter (folders of
    // all digits, then "_backup", "_backup.tmp", ".restore.tmp" or ".old"),
    // its cut pieces and joins and the recorder's unfinished files directly
    // inside a Flarebox/Data folder, and the temporaries an interrupted
    // atomic write leaves anywhere (".<name>.XXXXXX"). path is the entry's
    // path; only its last three components are looked at.
    static bool IsLeftOut(const std::string& path, bool isFolder);

    // True for the name of a folder in which the clip editor keeps the
    // original of an edited chapter (all digits, then "_backup").
    static bool IsBackupFolderName(const std::string& name);

private:
    enum class FileResult
    {
        STORED = 0,
        STOPPED = 1,
        FAILED = -1
    };
    enum class PassResult
    {
        STORED,
        STOPPED,
        FAILED,
        RETRY,
        RETRY_FROM_SCRATCH
    };
    struct FileUpload;

    void upload_thread();
    int RunUpload();
    int UploadFolder(const std::string& folder);
    int UploadSingleFile(const std::string& path);
    int CreateShare();

    FileResult UploadFile(const std::string& localFile, const std::string& remotePath);
    PassResult UploadPass(FileUpload& upload);
    std::optional<PassResult> ReadBlocks(FileUpload& upload);
    std::optional<PassResult> OfferHash(FileUpload& upload);
    std::optional<PassResult> QueryHeldBlocks(FileUpload& upload);
    std::optional<PassResult> SendBlocks(FileUpload& upload);
    PassResult JoinBlocks(FileUpload& upload);
    bool OpenFile(FileUpload& upload);

    bool SessionEnded(const HttpReply& reply);
    int EndWithExpiredLogin();

    void ReportProgress(std::uint64_t bytes);
    void Pause();
    bool Stopping() const { return m_bStopping.load(); }
    void QueueEvent(const std::string& description);

    std::shared_ptr<CTavroYunApi> m_api;
    std::atomic<int> m_state{TS_CREATED};
    std::string m_strError;
    IMessagePoster* m_pOwner;
    std::string m_strRemoteDir;
    std::string m_strLocalPath;
    std::uint64_t m_nDoneBytes = 0;
    std::uint64_t m_nCommittedBytes = 0;
    std::atomic<bool> m_bStopping{false};
    bool m_bAbort = false;
    bool m_bLoginExpired = false; // the service answered 401: the course ends
    std::string m_strShareUrl;
    std::uint64_t m_nTotalBytes = 0;
    UploadTaskOptions::Clock::time_point m_tLastProgress;
    std::vector<std::string> m_failedFiles;
    UploadTaskOptions m_options;
    std::thread m_pThread;
};
