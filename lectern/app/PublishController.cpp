#include "lectern/app/PublishController.h"

#include "lectern/app/CourseListHost.h"
#include "lectern/app/CourseListView.h"
#include "lectern/app/WindowMessagePoster.h"
#include "lectern/core/CourseInfo.h"
#include "lectern/core/LecternGlobals.h"
#include "lectern/core/QrBitmap.h"
#include "lectern/core/RecordingState.h"
#include "publishing/CloudConfigFile.h"
#include "publishing/UploadProgress.h"
#include "publishing/UploadTask.h"
#include "skin/MessageBoxDlg.h"

#include "framework/window/Wnd.h"

#include <glog/logging.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

// What a task's error text says when the service forgot the login.
constexpr const char* LOGIN_EXPIRED = "login expired";

std::unique_ptr<IUploadTask> MakeUploadTask(std::shared_ptr<CTavroYunApi> api, const std::string& path,
                                            const std::string& name, IMessagePoster* owner)
{
    return std::make_unique<CUploadTask>(std::move(api), path, name, owner);
}

bool IsFolder(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// A recording is starting or running: no dialog may come up over it.
bool Recording()
{
    return g_state == RS_COUNTDOWN || g_state == RS_RECORDING;
}

} // namespace

CPublishController::CPublishController(ICourseListView& list, SListKind kind)
    : m_list(list), m_kind(kind), m_factory(&MakeUploadTask)
{
}

CPublishController::~CPublishController()
{
    EndUploads();
}

std::string CPublishController::Log(const char* what) const
{
    return std::string(m_kind.logName) + "::" + what;
}

int CPublishController::RowOf(int index) const
{
    const int row = index < 0 ? -1 : m_list.RowOfCourse(index);
    if (index >= 0 && row < 0)
        LOG(ERROR) << Log("row of course ") << index << " not found";
    return row;
}

CourseInfo* CPublishController::CourseOfPath(const std::string& path, int* row) const
{
    const int index = m_list.FindCourseByPath(path);
    CourseInfo* course = index < 0 ? nullptr : m_list.CourseAt(index);
    if (course == nullptr && m_kind.multiChapter)
        LOG(ERROR) << "文件路径和课程列表对应错误";
    if (row != nullptr)
        *row = course == nullptr ? -1 : RowOf(index);
    return course;
}

void CPublishController::SetStatus(CourseInfo& course, int status) const
{
    course.Status = status;
    if (m_kind.multiChapter)
        course.Publishing = status == 1 ? 1 : 0;
}

// ------------------------------------------------------------ the click

std::string CPublishController::OnPublishClick(int courseIndex)
{
    CourseInfo* course = m_list.CourseAt(courseIndex);
    if (course == nullptr)
        return {};
    switch (course->Status) {
    case 1:
        Cancel(*course, RowOf(courseIndex));
        return "cancelShare";
    case 3:
        if (m_host != nullptr)
            m_host->ShowShare(*course);
        return {};
    default:
        break;
    }
    if (m_host == nullptr)
        return {};
    const std::string path = course->Path;
    if ((m_host->CloudClient() == nullptr || !m_host->IsLoggedIn()) && m_host->OpenLogin() == -1)
        return {};
    // The login dialog ran a message loop of its own, in which the library
    // may have changed: find the course again.
    int row = -1;
    course = CourseOfPath(path, &row);
    if (course == nullptr || course->Status == 1)
        return {};
    if (!IsFolder(path)) {
        CMessageBoxDlg box("警告", "该课程不存在，请删除该课程", CMessageBoxDlg::LAYOUT_OK, 3, "", "", m_list.Window());
        box.DoModal();
        return {};
    }
    Publish(*course, row);
    return "startShare";
}

void CPublishController::Cancel(CourseInfo& course, int row)
{
    if (m_kind.multiChapter)
        course.UploadPercent = 0;
    SetStatus(course, 0);
    StopUpload(course);
    StartUpload();
    if (row >= 0) {
        m_list.SetPublishState(row, 0);
        m_list.SetUploadProgress(row, true, 0);
    }
    if (m_host != nullptr)
        m_host->SaveLibrary();
}

void CPublishController::Publish(CourseInfo& course, int row)
{
    if (m_kind.multiChapter)
        course.UploadPercent = 0;
    SetStatus(course, 1);
    AddToUploadQueue(course);
    if (row >= 0) {
        m_list.SetPublishState(row, 1);
        m_list.SetUploadProgress(row, false, 0);
        m_list.SetUploadIconState(row, 0);
    }
    StartUpload();
}

// ------------------------------------------------------------ the queue

void CPublishController::AddToUploadQueue(const CourseInfo& course)
{
    const bool queued = std::any_of(m_queue.begin(), m_queue.end(),
                                    [&](const UploadQueueEntry& entry) { return entry.path == course.Path; });
    if (!queued)
        m_queue.push_back(UploadQueueEntry{course.Path, course.Name, 0});
}

int CPublishController::StartUpload()
{
    LOG(INFO) << Log("StartUpload");
    // A head whose task does not start is given up at once and the next one
    // tried, so that a queue never waits for a task that will not come.
    int result = 0;
    while (!m_queue.empty() && m_running == nullptr) {
        if (!StartHead() && (m_host == nullptr || m_host->CloudClient() == nullptr))
            result = -1;
    }
    return result;
}

bool CPublishController::StartHead()
{
    UploadQueueEntry& head = m_queue.front();
    const std::string path = head.path;
    std::shared_ptr<CTavroYunApi> api = m_host == nullptr ? nullptr : m_host->CloudClient();
    if (api == nullptr) {
        LOG(ERROR) << Log("StartUpload") << ": no cloud client";
        GiveUpHead(path, 2);
        return false;
    }
    if (CCloudConfigFile::Write(path, g_TeacherName))
        LOG(INFO) << "Generate cloudconfig.xml Success. " << path << "/" << CCloudConfigFile::RELATIVE_PATH;
    else
        LOG(ERROR) << "Generate cloudconfig.xml failed. " << path << "/" << CCloudConfigFile::RELATIVE_PATH;
    std::unique_ptr<IUploadTask> task = m_factory(api, path, head.name, Poster());
    int row = -1;
    CourseInfo* course = CourseOfPath(path, &row);
    if (course != nullptr) {
        SetStatus(*course, 1);
        if (row >= 0)
            m_list.SetUploadProgress(row, false, 0);
    }
    if (course == nullptr || (m_kind.multiChapter && row < 0) || task->start() == 0) {
        LOG(ERROR) << Log("StartUpload") << ": the upload of " << path << " did not start";
        GiveUpHead(path, 2);
        return false;
    }
    m_running = task.get();
    m_tasks.push_back(std::move(task));
    return true;
}

void CPublishController::StopUpload(const CourseInfo& course)
{
    LOG(INFO) << Log("StopUpload");
    if (m_queue.empty())
        return;
    if (m_kind.multiChapter && m_list.FindCourseByPath(course.Path) < 0)
        LOG(INFO) << "课程不在课程列表中";
    if (m_queue.front().path == course.Path) {
        // The task stays the running one until its completion arrives.
        if (m_running != nullptr)
            m_running->stop();
        m_queue.pop_front();
    } else {
        m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(),
                                     [&](const UploadQueueEntry& entry) { return entry.path == course.Path; }),
                      m_queue.end());
    }
    if (!m_kind.multiChapter) {
        if (CourseInfo* listed = CourseOfPath(course.Path))
            listed->UploadPercent = 0;
    }
}

void CPublishController::DropHead(const std::string& path)
{
    // A cancelled course may have finished before the stop reached it; its
    // entry is gone already and the head is another course's.
    if (!m_queue.empty() && m_queue.front().path == path)
        m_queue.pop_front();
}

void CPublishController::GiveUpHead(const std::string& path, int publishState)
{
    int row = -1;
    CourseInfo* course = CourseOfPath(path, &row);
    if (row >= 0) {
        m_list.SetPublishState(row, publishState);
        m_list.SetUploadIconState(row, 2);
        m_list.SetUploadProgress(row, true, 0);
    }
    DropHead(path);
    if (course != nullptr) {
        SetStatus(*course, 2);
        course->UploadPercent = 0;
    }
    if (m_host != nullptr)
        m_host->SaveLibrary();
}

// ------------------------------------------------------------ messages

int CPublishController::OnUploadProgress(const UploadProgress& progress)
{
    int row = -1;
    CourseInfo* course = CourseOfPath(progress.m_strLocalPath, &row);
    if (course == nullptr)
        return -1;
    // A late report of a cancelled course changes nothing.
    if (course->Status != 1)
        return 0;
    const float percent = static_cast<float>(progress.m_fFraction * 100.0);
    course->UploadPercent = percent;
    if (row >= 0)
        m_list.SetUploadProgress(row, false, percent);
    return 0;
}

std::unique_ptr<IUploadTask> CPublishController::TakeTask(WPARAM token)
{
    const auto found = std::find_if(m_tasks.begin(), m_tasks.end(), [token](const std::unique_ptr<IUploadTask>& task) {
        return reinterpret_cast<WPARAM>(task.get()) == token;
    });
    if (found == m_tasks.end())
        return nullptr;
    std::unique_ptr<IUploadTask> task = std::move(*found);
    m_tasks.erase(found);
    return task;
}

int CPublishController::OnUploadComplete(WPARAM token)
{
    LOG(INFO) << Log("OnUploadComplete");
    // Only tasks of this list are ever touched: a pointer it does not own is
    // not a task to read or delete.
    std::unique_ptr<IUploadTask> task = TakeTask(token);
    if (task == nullptr) {
        LOG(ERROR) << Log("OnUploadComplete") << ": not a task of this list";
        return -1;
    }
    if (task.get() != m_running) {
        // Forgotten by LogOut; another task may run by now.
        LOG(INFO) << Log("OnUploadComplete") << ": a stopped task ended";
        return 0;
    }
    const std::string path = task->LocalPath();
    int result = 0;
    switch (task->State()) {
    case TS_STOP_REQUESTED:
    case TS_STOPPING:
        LOG(INFO) << "ut->m_state == TS_STOPPING";
        break;
    case TS_FINISHED:
        Finish(*task);
        break;
    default:
        Fail(*task);
        break;
    }
    if (CourseInfo* course = CourseOfPath(path))
        course->UploadPercent = 0;
    else
        result = -1;
    m_running = nullptr;
    task.reset();
    StartUpload();
    return result;
}

void CPublishController::Finish(const IUploadTask& task)
{
    DropHead(task.LocalPath());
    int row = -1;
    CourseInfo* course = CourseOfPath(task.LocalPath(), &row);
    if (course == nullptr)
        return;
    SetStatus(*course, 3);
    course->PublishURL = task.ShareUrl();
    const int qr = WriteQrBitmap(course->Path + "/navigate/qrcode.bmp", course->PublishURL);
    if (row >= 0) {
        m_list.SetUploadIconState(row, 1);
        m_list.SetPublishState(row, 3);
        m_list.SetUploadProgress(row, true, 0);
    }
    if (m_host != nullptr) {
        m_host->SaveLibrary();
        if (!Recording())
            m_host->ShowShare(*course);
    }
    LOG(INFO) << "Generate QR Code: " << qr;
}

void CPublishController::Fail(const IUploadTask& task)
{
    LOG(ERROR) << task.Error();
    if (CourseOfPath(task.LocalPath()) == nullptr) {
        DropHead(task.LocalPath());
        return;
    }
    if (Recording()) {
        GiveUpHead(task.LocalPath(), 0);
        return;
    }
    if (!AskAgainAfterFailure(task)) {
        GiveUpHead(task.LocalPath(), 2);
        return;
    }
    // The head entry stays: the next StartUpload sends the same course again.
    int row = -1;
    CourseInfo* course = CourseOfPath(task.LocalPath(), &row);
    if (course == nullptr) {
        DropHead(task.LocalPath());
        return;
    }
    if (row >= 0) {
        m_list.SetPublishState(row, 1);
        m_list.SetUploadProgress(row, false, 0);
    }
    SetStatus(*course, 1);
}

bool CPublishController::AskAgainAfterFailure(const IUploadTask& task)
{
    if (task.Error() == LOGIN_EXPIRED && m_host != nullptr) {
        // The service forgot the login: log in again before offering the retry.
        m_host->ForgetLogin();
        if (m_host->OpenLogin() == -1)
            return false;
    }
    CMessageBoxDlg box("发布课程", "上传遇到问题，发布课程失败", CMessageBoxDlg::LAYOUT_OK_CANCEL, 3, "重新上传",
                       "取消上传", m_list.Window());
    return box.DoModal() != IDCANCEL;
}

// ------------------------------------------------------------ logout, end

bool CPublishController::IsUploadQueueEmpty() const
{
    return m_queue.empty() && m_running == nullptr;
}

void CPublishController::LogOut()
{
    if (m_running != nullptr) {
        int row = -1;
        CourseInfo* course = CourseOfPath(m_running->LocalPath(), &row);
        if (course != nullptr) {
            SetStatus(*course, 0);
            StopUpload(*course);
            course->UploadPercent = 0;
        }
        if (course == nullptr || row < 0)
            LOG(ERROR) << "寻找列表位置错误";
        if (row >= 0) {
            m_list.SetPublishState(row, 0);
            m_list.SetUploadProgress(row, true, 0);
        }
        // Stopped in every case; its completion only deletes it.
        m_running->stop();
        m_running = nullptr;
    }
    // The courses still waiting are no longer being published either.
    for (const UploadQueueEntry& entry : m_queue) {
        int row = -1;
        if (CourseInfo* course = CourseOfPath(entry.path, &row)) {
            SetStatus(*course, 0);
            course->UploadPercent = 0;
        }
        if (row >= 0) {
            m_list.SetPublishState(row, 0);
            m_list.SetUploadProgress(row, true, 0);
        }
    }
    m_queue.clear();
}

void CPublishController::EndUploads()
{
    for (const std::unique_ptr<IUploadTask>& task : m_tasks)
        task->stop();
    // Each destructor waits for its worker, which ends within a fraction of a
    // second of the stop.
    m_tasks.clear();
    m_running = nullptr;
}

IMessagePoster* CPublishController::Poster()
{
    CWnd* window = m_list.Window();
    if (m_poster == nullptr && window != nullptr)
        m_poster = std::make_unique<CWindowMessagePoster>(window->GetSafeHwnd());
    return m_poster.get();
}
