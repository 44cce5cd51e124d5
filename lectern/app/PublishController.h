#pragma once

#include "framework/system/MessageTypes.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CTavroYunApi;
class ICourseListHost;
class ICourseListView;
class IMessagePoster;
class IUploadTask;
struct CourseInfo;
struct UploadProgress;

// One course waiting in a list's upload queue (the head is being uploaded).
struct UploadQueueEntry
{
    std::string path; // the course folder
    std::string name; // the course name, the remote folder
    int reserved = 0;
};

// Publishes the courses of one course list to the cloud service, one at a
// time: a publish click queues the course, the head of the queue goes up
// with one upload task, and the task's WM_UPLOAD_PROGRESS and
// WM_UPLOAD_COMPLETE, posted to the list window, move the course through its
// publish status (0 not published, 1 queued or uploading, 2 given up, 3
// published, 4 changed since) and its row's captions, icons, percentage and
// green line. On success the share link becomes the publish address, the QR
// code is written to navigate/qrcode.bmp and the share dialog opens; a
// failure asks whether to upload again. Runs on the GUI thread only.
//
// The list supplies its rows through ICourseListView (course records by
// index, rows by course) and the main window its cloud client, the login and
// the share dialog through ICourseListHost. Tasks are owned here: a task
// lives until its WM_UPLOAD_COMPLETE has been handled, or until EndUploads.
class CPublishController
{
public:
    using TaskFactory = std::function<std::unique_ptr<IUploadTask>(
        std::shared_ptr<CTavroYunApi> api, const std::string& path, const std::string& name, IMessagePoster* owner)>;

    // What differs between the two lists.
    struct SListKind
    {
        // "CBaseListCtrl" or "CMulChapterListCtrl", the prefix of the log texts.
        const char* logName;
        // The multi-chapter list keeps CourseInfo::Publishing and lets the
        // click, not the row, clear the percentage.
        bool multiChapter;
    };

    CPublishController(ICourseListView& list, SListKind kind);
    ~CPublishController();
    CPublishController(const CPublishController&) = delete;
    CPublishController& operator=(const CPublishController&) = delete;

    void SetHost(ICourseListHost* host) { m_host = host; }
    // Tests make their own tasks; the default makes CUploadTask.
    void SetTaskFactory(TaskFactory factory) { m_factory = std::move(factory); }

    // The publish button of the course at index (of the list's courses):
    // cancels a course being published, shares a published one, and queues
    // any other. The usage event the click stands for: "startShare",
    // "cancelShare" or "".
    std::string OnPublishClick(int courseIndex);

    // Appends the course unless an entry with its folder waits already.
    void AddToUploadQueue(const CourseInfo& course);
    // Starts the head of the queue when no task runs. 0, or -1 when there
    // is no cloud client.
    int StartUpload();
    // Stops the course's upload, or takes it out of the queue.
    void StopUpload(const CourseInfo& course);

    // The handlers of the task's messages; -1 when the course is no longer in
    // the list.
    int OnUploadProgress(const UploadProgress& progress);
    int OnUploadComplete(WPARAM task);

    // True when nothing is being published and nothing waits.
    bool IsUploadQueueEmpty() const;
    // Stops this list's publishing: the running course and the waiting ones
    // go back to "not published".
    void LogOut();
    // Stops and deletes every task whose completion has not arrived yet
    // (waiting for each worker to end); the end of the program.
    void EndUploads();

    const std::deque<UploadQueueEntry>& Queue() const { return m_queue; }
    // The task of the head entry, or null.
    const IUploadTask* RunningTask() const { return m_running; }
    // Every task not yet deleted (the running one and stopped ones whose
    // completion is still on its way).
    std::size_t TaskCount() const { return m_tasks.size(); }

private:
    void Cancel(CourseInfo& course, int row);
    void Publish(CourseInfo& course, int row);
    // Starts the head; false when it did not start, which gives it up and
    // takes it out of the queue.
    bool StartHead();
    void GiveUpHead(const std::string& path, int publishState);
    void DropHead(const std::string& path);
    void Finish(const IUploadTask& task);
    void Fail(const IUploadTask& task);
    bool AskAgainAfterFailure(const IUploadTask& task);
    void SetStatus(CourseInfo& course, int status) const;
    CourseInfo* CourseOfPath(const std::string& path, int* row = nullptr) const;
    int RowOf(int index) const;
    std::unique_ptr<IUploadTask> TakeTask(WPARAM token);
    IMessagePoster* Poster();
    std::string Log(const char* what) const;

    ICourseListView& m_list;
    SListKind m_kind;
    ICourseListHost* m_host = nullptr;
    TaskFactory m_factory;
    std::unique_ptr<IMessagePoster> m_poster;
    std::deque<UploadQueueEntry> m_queue;
    // Declared after the poster: tasks go first, so none posts to a poster
    // that is gone.
    std::vector<std::unique_ptr<IUploadTask>> m_tasks;
    IUploadTask* m_running = nullptr;
};
