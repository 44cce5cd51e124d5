#include "lectern/app/LecternRecordingHost.h"

#include "lectern/app/LecternDlg.h"
#include "lectern/app/ScreenRecorderModule.h"
#include "lectern/core/CourseLibraryUpdate.h"
#include "lectern/core/LecternGlobals.h"
#include "lectern/core/LecternMessages.h"
#include "lectern/core/PackageWriter.h"
#include "publishing/LogCollect.h"
#include "skin/MessageBoxDlg.h"

#include "framework/system/FileOperation.h"
#include "framework/system/TimeText.h"

#include <glog/logging.h>

std::unique_ptr<IScreenRecording> CLecternRecordingHost::MakeScreenRecorder()
{
    return CScreenRecorderModule::Create(g_ExeDir, this);
}

bool CLecternRecordingHost::Watch()
{
    if (!m_dialog.m_desktopWatcher || !m_dialog.m_receiver)
        return false;
    m_bWatching = m_dialog.m_desktopWatcher->WatchForeground(*m_dialog.m_receiver, WM_FOREGROUND_CHANGED);
    return m_bWatching;
}

void CLecternRecordingHost::StopWatching()
{
    if (!m_bWatching)
        return;
    m_bWatching = false;
    if (m_dialog.m_desktopWatcher && m_dialog.m_receiver)
        m_dialog.m_desktopWatcher->StopWatchingForeground(*m_dialog.m_receiver);
}

void CLecternRecordingHost::MinimiseMainWindow()
{
    m_dialog.ShowWindow(SW_MINIMIZE);
}

void CLecternRecordingHost::RestoreMainWindow()
{
    // SW_SHOWNORMAL would show the window without un-minimising it.
    if (m_dialog.IsIconic())
        m_dialog.ShowWindow(SW_RESTORE);
}

bool CLecternRecordingHost::HasBar() const
{
    return m_dialog.m_pDockDlg != nullptr;
}

void CLecternRecordingHost::CreateBar()
{
    CDockDlg::RegisterTemplate();
    auto bar = std::make_unique<CDockDlg>(&m_dialog);
    if (!bar->Create(CDockDlg::IDD, nullptr)) {
        LOG(WARNING) << "The recording bar cannot be made.";
        return;
    }
    bar->m_nNotifyMsg = WM_DOCK_DLG_BTN_CLICK;
    bar->SetElapsedSeconds(m_dialog.m_nElapsedSeconds);
    bar->ShowWindow(SW_SHOW);
    m_dialog.m_pDockDlg = std::move(bar);
}

void CLecternRecordingHost::ShowBar()
{
    if (m_dialog.m_pDockDlg)
        m_dialog.m_pDockDlg->ShowWindow(SW_SHOW);
}

void CLecternRecordingHost::HideBar()
{
    if (m_dialog.m_pDockDlg)
        m_dialog.m_pDockDlg->ShowWindow(SW_HIDE);
}

void CLecternRecordingHost::CloseBar()
{
    if (!m_dialog.m_pDockDlg)
        return;
    m_dialog.m_pDockDlg->DestroyWindow();
    m_dialog.m_pDockDlg.reset();
}

void CLecternRecordingHost::SetBarTime(int seconds)
{
    if (m_dialog.m_pDockDlg)
        m_dialog.m_pDockDlg->SetElapsedSeconds(seconds);
}

void CLecternRecordingHost::CreateCountdown()
{
    CloseCountdown();
    auto countdown = std::make_unique<CCountdownDlg>(&m_dialog);
    if (!countdown->Create(CCountdownDlg::IDD, nullptr)) {
        // Without the countdown the recording starts at once.
        LOG(WARNING) << "The countdown cannot be made.";
        m_dialog.PostMessage(WM_START_RECORD, 0, 0);
        return;
    }
    countdown->m_nNotifyMsg = WM_START_RECORD;
    countdown->ShowWindow(SW_SHOW);
    m_dialog.m_pCountdownDlg = std::move(countdown);
}

void CLecternRecordingHost::CloseCountdown()
{
    if (!m_dialog.m_pCountdownDlg)
        return;
    m_dialog.m_pCountdownDlg->DestroyWindow();
    m_dialog.m_pCountdownDlg.reset();
}

int CLecternRecordingHost::Show(const RecordingBox& box)
{
    CMessageBoxDlg dialog(box.caption, box.text, box.layout, box.icon, "", "", &m_dialog);
    dialog.m_nWidth = box.width;
    dialog.m_nHeight = box.height;
    return static_cast<int>(dialog.DoModal());
}

void CLecternRecordingHost::StartClock()
{
    m_dialog.SetTimer(CLecternDlg::TIMER_RECORD_CLOCK, 1000);
}

void CLecternRecordingHost::StopClock()
{
    m_dialog.KillTimer(CLecternDlg::TIMER_RECORD_CLOCK);
}

void CLecternRecordingHost::AddRecordedChapter()
{
    const bool multi = g_Style == 1;
    RecordedChapter chapter;
    chapter.CourseName = multi ? g_MultiCourseName : g_SingCourseName;
    chapter.CourseDir = multi ? g_MultiCourseDir : g_SingCourseDir;
    chapter.ChapterName = multi ? g_MultiChapterName : g_SingChapterName;
    chapter.ChapterDir = multi ? g_MultiChapterDir : g_SingChapterDir;
    chapter.TeacherName = g_TeacherName;
    CourseList& library = multi ? g_MultiCourseList : g_SingCourseList;
    if (std::unique_ptr<CourseInfo> course = CCourseLibraryUpdate::RecordChapter(library, chapter, CurrentTimeString()))
        m_dialog.AddCourse(std::move(course));
    m_dialog.UpdateList();
}

void CLecternRecordingHost::SaveSettings()
{
    m_dialog.SaveSettings();
}

void CLecternRecordingHost::RewritePackages()
{
    CPackageWriter::SingCreateChapterXML(g_SingCourseName, g_SingCourseDir);
    CPackageWriter::MultiCreateChapterXML(g_MultiCourseName, g_MultiCourseDir);
}

bool CLecternRecordingHost::DeleteChapterFolder(const std::string& folder)
{
    return CFileOperation().DeletePath(folder);
}

void CLecternRecordingHost::AddUsageEvent(const std::string& name, const std::string& description)
{
    CLogCollect::GetInstance().AddEvent(LogEvent{name, description, CurrentTimeString()});
}

void CLecternRecordingHost::OnCaptureFailed(CaptureFailure failure)
{
    // The capture thread: only a post.
    ::PostMessage(m_dialog.GetSafeHwnd(), WM_SCREEN_RECORDER_FAILED, static_cast<WPARAM>(failure), 0);
}

void CLecternRecordingHost::OnUsageEvent(const std::string& name, const std::string& description,
                                         const std::string& beginTime)
{
    CLogCollect::GetInstance().AddEvent(LogEvent{name, description, beginTime});
}
