#include "trimmer/ui/TrimmerDlg.h"

#include "trimmer/ui/ChapterFolder.h"
#include "trimmer/ui/TrimmerMessages.h"

#include "trimmer/media/ChapterBackup.h"
#include "trimmer/media/ChapterSave.h"
#include "trimmer/media/InterruptedSave.h"
#include "trimmer/model/FormatNowTime.h"
#include "trimmer/model/PathExists.h"
#include "trimmer/widgets/FileSavingDlg.h"
#include "trimmer/widgets/MessageBoxDlg.h"

#include "publishing/LogCollect.h"

#include "framework/system/FileOperation.h"
#include "framework/system/RemoteWindow.h"
#include "framework/system/WindowEndpoint.h"
#include "framework/window/BorderlessTemplate.h"
#include "framework/window/DialogTemplate.h"

#include <glog/logging.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace trimmer {

namespace {

const COLORREF WINDOW_BACKGROUND = RGB(240, 240, 240);

std::string CurrentFolder()
{
    char buffer[4096];
    return ::getcwd(buffer, sizeof(buffer)) != nullptr ? std::string(buffer) : std::string();
}

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    return home != nullptr ? std::string(home) : std::string();
}

} // namespace

CTrimmerDlg::CTrimmerDlg(CLogCollect& events, const TrimmerPartsFactory& makeParts, STrimmerDlgOptions options)
    : CDialogEx(IDD, nullptr), m_events(events), m_options(std::move(options)),
      m_exeFolder(m_options.exeFolder.empty() ? CFileOperation().GetExeFolder() : m_options.exeFolder),
      m_controls(m_exeFolder)
{
    RegisterTemplate();
    m_parts = makeParts(*this);
    m_timelineCommands = std::make_unique<CTimelineCommands>(*this, *m_parts.player, *m_parts.timeline);
    m_slideListCommands =
        std::make_unique<CSlideListCommands>(*this, *m_parts.player, *m_parts.slideList, m_model.slides);
    m_playback = std::make_unique<CTrimmerPlayback>(CTrimmerPlayback::SPorts{*m_parts.player, *m_parts.slideList,
                                                                             *m_parts.timeline, m_controls,
                                                                             *m_slideListCommands, *this},
                                                    m_clips, m_options.startWait);
}

CTrimmerDlg::~CTrimmerDlg()
{
    // WM_DESTROY is handled here: the window goes while the members stand.
    DestroyWindow();
}

void CTrimmerDlg::RegisterTemplate()
{
    // 930 x 730 pixels; the layer raises minimise, maximise and restore itself.
    CBorderlessTemplate{
        .sizeDlu = {620, 450}, .caption = CAPTION, .style = WS_POPUP | WS_VISIBLE | WS_SYSMENU | DS_SETFONT}
        .RegisterOnce(IDD);
}

// ---------------------------------------------------------------------------
// The chapter

bool CTrimmerDlg::LoadCourseData(const std::string& folder)
{
    LOG(INFO) << "CTrimmerDlg::LoadCourseData " << folder;
    m_dataFolderText = folder;
    const std::optional<SChapterFolders> folders = ResolveChapterFolders(folder, CurrentFolder(), HomeFolder());
    if (!folders) {
        LOG(ERROR) << "Not the data folder of a chapter (<chapter>/Flarebox/Data): " << folder;
        return false;
    }
    m_dataFolder = folders->dataFolder;
    m_chapterFolder = folders->chapterFolder;
    LOG(INFO) << "Chapter folder: " << m_chapterFolder;
    if (!PathExists(m_dataFolder)) {
        LOG(ERROR) << "The data folder does not exist: " << m_dataFolder;
        return false;
    }
    // A save that was stopped half way (a crash, a power loss) is undone
    // before anything is read, so the chapter opens as it was before it.
    if (CInterruptedSave::Recover(m_dataFolder) == CInterruptedSave::EOutcome::Failed)
        LOG(ERROR) << "An interrupted save could not be undone; its kept originals stay beside the files.";
    m_model.dataFolder = m_dataFolder;
    m_model.idPrefix = "001";
    if (!m_model.LoadFile(m_dataFolder)) {
        std::puts("load xml file failure");
        std::fflush(stdout);
        LOG(ERROR) << "load xml file failure: " << m_model.FilePath();
        return false;
    }
    m_model.LoadSlideList();
    const std::string videoFile = m_model.GetVideoFile();
    const std::string screenFile = m_model.GetScreenFile();
    m_videoPath = videoFile.empty() ? std::string() : m_dataFolder + "/" + videoFile;
    m_screenPath = screenFile.empty() ? std::string() : m_dataFolder + "/" + screenFile;
    m_presentationTitle = m_model.GetPresentationTitle();
    m_clips.programFolder = m_exeFolder;
    m_clips.dataFolder = m_dataFolder;
    m_clips.SetMediaFiles(screenFile, videoFile);
    return true;
}

// ---------------------------------------------------------------------------
// Start-up

BOOL CTrimmerDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    SetWindowText(CAPTION);
    SetWindowPos(nullptr, 0, 0, m_layout.W, m_layout.H, SWP_NOMOVE | SWP_NOZORDER);
    CenterWindow();

    m_controls.Build(*this, m_layout, m_presentationTitle);
    if (m_parts.slideList->Create(this)) {
        LOG(INFO) << "The slide list is there.";
    }
    m_parts.timeline->Create(this);
    RefreshTimeline();
    RunLayoutPasses();

    if (m_options.listen) {
        m_endpoint = std::make_unique<CWindowEndpoint>(CAPTION, *this);
        // What other programs may post: Lectern's close request and the
        // command table (as scripts drive the window); WM_COPYDATA may be sent.
        m_endpoint->Accept(WM_COPYDATA);
        m_endpoint->Accept(WM_TRIMMER_CLOSE);
        for (UINT command : COMMAND_IDS) {
            m_endpoint->Accept(command);
        }
        m_endpoint->DeclarePointerMessage(WM_TRIMMER_REMOTE_COMMAND);
        if (!m_endpoint->Listen()) {
            LOG(WARNING) << "Other programs cannot reach the editor (its caption is taken or no socket).";
        }
    }

    m_playback->Begin(m_videoPath, m_screenPath);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Owner operations

void CTrimmerDlg::PausePlayback()
{
    m_playback->Pause();
}

void CTrimmerDlg::ResumePlayback()
{
    m_playback->Resume();
}

void CTrimmerDlg::PauseIfPlaying()
{
    m_playback->PauseIfPlaying();
}

void CTrimmerDlg::SeekPlayers(std::int64_t seconds)
{
    m_playback->SeekTo(seconds);
}

void CTrimmerDlg::OnNodeSelected(std::int64_t seconds)
{
    m_playback->GoToNode(seconds);
}

bool CTrimmerDlg::IsOnNodeTime()
{
    return m_slideListCommands->IsOnNodeTime();
}

void CTrimmerDlg::EnableNodeButtons(bool onNodeTime)
{
    m_slideListCommands->EnableNodeButtons(onNodeTime);
}

void CTrimmerDlg::EnableZoomButtons(int zoomLevel)
{
    m_timelineCommands->EnableZoomButtons(zoomLevel);
}

void CTrimmerDlg::RefreshTimeline()
{
    m_parts.timeline->SetSlides(&m_model.slides);
}

void CTrimmerDlg::PushOperation(const COperationRecord& record)
{
    LOG(INFO) << record.text;
    m_operations.Push(record);
    UpdateUndoRedoButtons();
}

void CTrimmerDlg::UpdateUndoRedoButtons()
{
    EnableTool(TM_REDO, m_operations.CanRedo());
    EnableTool(TM_UNDO, m_operations.CanUndo());
}

void CTrimmerDlg::OnCutsChanged()
{
    m_parts.slideList->SetCuts(m_parts.timeline->GetCuts());
}

void CTrimmerDlg::EnableTool(UINT command, bool enable)
{
    m_controls.EnableTool(command, enable);
}

void CTrimmerDlg::ShowPosition(std::int64_t milliseconds)
{
    m_parts.slideList->UpdateCurrentTime(milliseconds);
    ShowCurrentTime(milliseconds);
}

// ---------------------------------------------------------------------------
// Usage events and boxes

void CTrimmerDlg::QueueEvent(const std::string& name, const std::string& description)
{
    m_events.AddEvent(LogEvent{name, description, FormatNowTime()});
}

void CTrimmerDlg::ShowHint(const char* text)
{
    ShowMessageBox(HINT_CAPTION, text, CMessageBoxDlg::LAYOUT_OK, CMessageBoxDlg::ICON_ALERT);
}

int CTrimmerDlg::ShowMessageBox(const std::string& caption, const std::string& text, int layout, int icon,
                                const std::string& okText, const std::string& cancelText)
{
    CMessageBoxDlg box(caption, text, layout, icon, okText, cancelText, this);
    box.SetExeFolder(m_exeFolder);
    CMessageBoxDlg* outer = m_activeBox;
    m_activeBox = &box;
    ++m_boxDepth;
    const auto result = static_cast<int>(box.DoModal());
    --m_boxDepth;
    m_activeBox = outer;
    return result;
}

// ---------------------------------------------------------------------------
// Messages

LRESULT CTrimmerDlg::ReceiveMessage(UINT message, WPARAM wParam, LPARAM lParam, EMessageDelivery delivery)
{
    if (delivery == EMessageDelivery::Sent) {
        return SendMessage(message, wParam, lParam);
    }
    // Into the bounded queue of other programs' commands, a close before
    // the rest; one posted message at a time takes the next one, so the
    // window's own queue never fills with them. Whether a command may run
    // is decided when it comes up.
    m_remoteCommands.Add(message);
    if (!m_remoteCommandPosted) {
        m_remoteCommandPosted = true;
        PostMessage(WM_TRIMMER_REMOTE_COMMAND, 0, 0);
    }
    return 0;
}

void CTrimmerDlg::RunNextRemoteCommand()
{
    m_remoteCommandPosted = false;
    if (const std::uint64_t dropped = m_remoteCommands.TakeDroppedCount()) {
        LOG(WARNING) << "Dropped " << dropped << " commands of other programs: more than "
                     << CRemoteCommandQueue::MAX_WAITING << " were waiting.";
    }
    const std::optional<UINT> command = m_remoteCommands.Take();
    if (!command) {
        return;
    }
    if (!m_remoteCommands.Empty()) {
        m_remoteCommandPosted = true;
        PostMessage(WM_TRIMMER_REMOTE_COMMAND, 0, 0);
    }
    OnRemoteCommand(*command);
}

LRESULT CTrimmerDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    for (UINT command : COMMAND_IDS) {
        if (message == command) {
            RunCommand(command);
            return 0;
        }
    }
    switch (message) {
    case WM_TRIMMER_CLOSE:
        m_parts.slideList->CloseRenameEdit();
        OnAppCloseRequest();
        return 0;
    case WM_TRIMMER_REMOTE_COMMAND:
        RunNextRemoteCommand();
        return 0;
    case WM_TRIMMER_END_SIGNAL:
        OnEndSignal();
        return 0;
    case WM_TIMER:
        if (wParam == PLAY_TIMER) {
            m_playback->OnTimer();
        }
        return Default();
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_NCHITTEST:
        return OnNcHitTest(lParam);
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_RESTORE) {
            Relayout();
        }
        return CDialogEx::WindowProc(message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        return 0;
    case WM_DESTROY:
        OnDestroy();
        break;
    default:
        break;
    }
    return CDialogEx::WindowProc(message, wParam, lParam);
}

void CTrimmerDlg::RunCommand(UINT command)
{
    if (m_leaving) {
        return;
    }
    // The framework's buttons take no focus, so a rename in the slide list
    // is committed here, before any command sees the list.
    m_parts.slideList->CloseRenameEdit();
    switch (command) {
    case TM_CREATE_NODE:
        m_slideListCommands->OnCreateNode();
        break;
    case TM_DELETE_NODE:
        OnDeleteNode();
        break;
    case TM_RENAME_NODE:
        OnRenameNode();
        break;
    case TM_DESIGN_START_NODE:
        m_timelineCommands->OnDesignStartNode();
        break;
    case TM_DESIGN_END_NODE:
        m_timelineCommands->OnDesignEndNode();
        break;
    case TM_DESIGN_CUT_OFF:
        m_timelineCommands->OnDesignCutOff();
        break;
    case TM_UNDO:
        OnUndoClicked();
        break;
    case TM_REDO:
        OnRedoClicked();
        break;
    case TM_SAVE:
        OnBtnSaveClicked();
        break;
    case TM_PLAY_PAUSE:
        OnPlayPauseClicked();
        break;
    case TM_PREV_SECOND:
        m_timelineCommands->OnPrevSecond();
        break;
    case TM_NEXT_SECOND:
        m_timelineCommands->OnNextSecond();
        break;
    case TM_EXIT_CONFIRM:
        OnExitConfirm();
        break;
    case TM_ZOOM_IN:
        m_timelineCommands->OnZoomIn();
        break;
    case TM_ZOOM_OUT:
        m_timelineCommands->OnZoomOut();
        break;
    case TM_MINIMIZE:
        OnMinimize();
        break;
    case TM_MAX_RESTORE:
        OnMaxRestore();
        break;
    case TM_RESTORE_BACKUP:
        OnbtnBackupClick();
        break;
    default:
        break;
    }
}

void CTrimmerDlg::OnRemoteCommand(UINT command)
{
    // Another program's command runs like its button, but never into a box,
    // a save or a restore, nor after the players were released.
    if (!IsWindowEnabled() || m_boxDepth > 0 || m_leaving) {
        LOG(INFO) << "Dropped the command 0x" << std::hex << command << " of another program: the editor is busy.";
        return;
    }
    SendMessage(command, 0, 0);
}

// ---------------------------------------------------------------------------
// Commands

void CTrimmerDlg::OnDeleteNode()
{
    m_slideListCommands->OnDeleteNode();
}

void CTrimmerDlg::OnRenameNode()
{
    m_slideListCommands->OnRenameNode();
}

void CTrimmerDlg::OnUndoClicked()
{
    if (!m_operations.CanUndo()) {
        return;
    }
    QueueEvent("UndoClicked");
    const COperationRecord record = *m_operations.Undo();
    LOG(INFO) << "Undo " << record.text;
    if (record.IsCut()) {
        m_parts.timeline->UndoCut();
        OnCutsChanged();
    } else {
        m_parts.slideList->UndoOperation(record);
    }
    PauseIfPlaying();
    UpdateUndoRedoButtons();
}

void CTrimmerDlg::OnRedoClicked()
{
    if (!m_operations.CanRedo()) {
        return;
    }
    QueueEvent("RedoClicked");
    const COperationRecord record = *m_operations.Redo();
    LOG(INFO) << "Redo " << record.text;
    if (record.IsCut()) {
        m_parts.timeline->RedoCut();
        OnCutsChanged();
    } else {
        m_parts.slideList->RedoOperation(record);
    }
    PauseIfPlaying();
    UpdateUndoRedoButtons();
}

void CTrimmerDlg::OnBtnSaveClicked()
{
    LOG(INFO) << "CTrimmerDlg::OnBtnSaveClicked";
    if (m_saving) {
        return;
    }
    if (!HasUnsavedEdits()) {
        // Nothing to write: the editor closes as it is.
        QueueEvent("AppClose");
        LeaveEditor();
        return;
    }
    QueueEvent("SaveClicked");
    const ESaveEnd end = SaveChapter();
    if (end != ESaveEnd::Saved) {
        ReportSaveFailure(end);
        return;
    }
    LOG(INFO) << "保存成功";
    ShowMessageBox(SAVED_CAPTION, SAVED_TEXT, CMessageBoxDlg::LAYOUT_OK, CMessageBoxDlg::ICON_DONE);
    TellLectern();
    QueueEvent("AppClose");
    LeaveEditor();
}

CTrimmerDlg::ESaveEnd CTrimmerDlg::SaveChapter()
{
    m_saving = true;
    m_clips.ffmpegTool = m_options.ffmpegTool;
    m_clips.joinerTool = m_options.joinerTool;
    CChapterSave save(m_model, m_clips);
    CChapterBackup backup(m_chapterFolder);
    const std::vector<CutRange> cuts = m_parts.timeline->GetCuts();
    ESaveEnd end = ESaveEnd::Failed;
    bool released = false;
    // Everything that can fail comes before the commit; the players are
    // released only once the backup is there.
    std::vector<SSavingStep> steps;
    steps.push_back({false, [&] {
                         const CChapterSave::EPrepared prepared = save.Prepare(cuts);
                         end = prepared == CChapterSave::EPrepared::XmlFailed     ? ESaveEnd::XmlFailed
                               : prepared == CChapterSave::EPrepared::NothingKept ? ESaveEnd::NothingKept
                                                                                  : ESaveEnd::Failed;
                         return prepared == CChapterSave::EPrepared::Ready;
                     }});
    steps.push_back({true, [&] { return backup.EnsureBackup(); }});
    steps.push_back({false, [&] {
                         m_playback->Release();
                         released = true;
                         return true;
                     }});
    steps.push_back({true, [&] { return save.PrepareFiles() && save.Commit(); }});
    CFileSavingDlg notice(this);
    const bool saved = notice.RunSteps(std::move(steps));
    m_saving = false;
    if (saved) {
        return ESaveEnd::Saved;
    }
    if (released) {
        m_playback->StartAgain();
    }
    return end;
}

void CTrimmerDlg::ReportSaveFailure(ESaveEnd end)
{
    switch (end) {
    case ESaveEnd::XmlFailed:
        ShowMessageBox(HINT_CAPTION, XML::SAVE_FAILED_TEXT, CMessageBoxDlg::LAYOUT_OK, CMessageBoxDlg::ICON_ALERT);
        break;
    case ESaveEnd::NothingKept:
        ShowMessageBox(HINT_CAPTION, NOTHING_KEPT_TEXT, CMessageBoxDlg::LAYOUT_OK, CMessageBoxDlg::ICON_ALERT);
        break;
    default:
        ShowMessageBox(SAVE_FAILED_CAPTION, SAVE_FAILED_TEXT, CMessageBoxDlg::LAYOUT_OK, CMessageBoxDlg::ICON_ALERT);
        break;
    }
    if (m_endSignalDuringSave) {
        OnEndSignal();
    }
}

void CTrimmerDlg::TellLectern()
{
    if (m_options.tellLectern) {
        m_options.tellLectern(m_dataFolderText);
        return;
    }
    const std::optional<CRemoteWindow> lectern = CRemoteWindow::FindWindow(LECTERN_CAPTION);
    if (!lectern) {
        LOG(INFO) << "Lectern is not running; it is not told about the save.";
        return;
    }
    // The data folder as the command line gave it, with its NUL.
    COPYDATASTRUCT data;
    data.dwData = 0;
    data.cbData = static_cast<DWORD>(m_dataFolderText.size() + 1);
    data.lpData = m_dataFolderText.c_str();
    LRESULT result = 0;
    const EIpcResult sent = lectern->SendMessageTimeout(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                                                        CRemoteWindow::DEFAULT_TIMEOUT_MS, &result);
    if (sent != EIpcResult::Ok) {
        LOG(WARNING) << "Lectern was not told about the save: " << IpcResultText(sent);
    }
}

void CTrimmerDlg::OnbtnBackupClick()
{
    LOG(INFO) << "CTrimmerDlg::OnbtnBackupClick";
    if (m_saving) {
        return;
    }
    CChapterBackup backup(m_chapterFolder);
    if (!backup.HasBackup()) {
        ShowMessageBox(RESTORE_CAPTION, NO_BACKUP_TEXT, CMessageBoxDlg::LAYOUT_OK, CMessageBoxDlg::ICON_DONE, "确定");
        return;
    }
    m_saving = true;
    CChapterBackup::ERestore restored = CChapterBackup::ERestore::NotRestored;
    std::vector<SSavingStep> steps;
    steps.push_back({false, [&] {
                         m_playback->Release();
                         return true;
                     }});
    steps.push_back({true, [&] {
                         restored = backup.Restore();
                         return true;
                     }});
    CFileSavingDlg notice(this);
    notice.RunSteps(std::move(steps));
    m_saving = false;
    if (restored == CChapterBackup::ERestore::NotRestored) {
        ShowMessageBox(RESTORE_CAPTION, RESTORE_FAILED_TEXT, CMessageBoxDlg::LAYOUT_OK, CMessageBoxDlg::ICON_DONE,
                       "确定");
    } else if (restored == CChapterBackup::ERestore::OldCopyKept) {
        ShowMessageBox(RESTORE_CAPTION, OLD_COPY_KEPT_TEXT, CMessageBoxDlg::LAYOUT_OK, CMessageBoxDlg::ICON_DONE,
                       "确定");
    }
    // The editor ends after a restore in every case; no event, Lectern is
    // not told.
    LeaveEditor();
}

void CTrimmerDlg::OnPlayPauseClicked()
{
    QueueEvent("PlayPauseClicked");
    m_playback->Toggle();
}

void CTrimmerDlg::OnMinimize()
{
    ShowWindow(SW_MINIMIZE);
}

void CTrimmerDlg::OnMaxRestore()
{
    m_maximised = m_maximised != 0 ? 0 : 1;
    Relayout();
}

// ---------------------------------------------------------------------------
// Leaving

void CTrimmerDlg::LeaveEditor()
{
    if (m_leaving) {
        return;
    }
    m_leaving = true;
    m_playback->Release();
    EndDialog(IDOK);
}

void CTrimmerDlg::OnExitConfirm()
{
    if (HasUnsavedEdits() && ShowMessageBox(EXIT_CAPTION, EXIT_TEXT, CMessageBoxDlg::LAYOUT_YES_NO,
                                            CMessageBoxDlg::ICON_ALERT, "确定", "取消") != IDOK) {
        return;
    }
    QueueEvent("AppClose");
    LeaveEditor();
}

void CTrimmerDlg::OnAppCloseRequest()
{
    LOG(INFO) << "CTrimmerDlg::OnAppCloseRequest";
    if (m_saving || m_leaving) {
        // A running save or restore ends the editor itself.
        return;
    }
    if (HasUnsavedEdits()) {
        // Lectern exits: the edits are saved without a question. A save that
        // fails leaves the chapter as it was, and the editor still closes.
        OnBtnSaveClicked();
    }
    QueueEvent("AppClose", "null");
    LeaveEditor();
}

void CTrimmerDlg::OnClose()
{
    LOG(INFO) << "CTrimmerDlg::OnClose";
    if (m_leaving || m_saving) {
        return;
    }
    QueueEvent("AppClose", "null");
    if (HasUnsavedEdits() && ShowMessageBox(EXIT_CAPTION, EXIT_TEXT, CMessageBoxDlg::LAYOUT_YES_NO,
                                            CMessageBoxDlg::ICON_ALERT, "确定", "取消") != IDOK) {
        return;
    }
    LeaveEditor();
}

void CTrimmerDlg::OnEndSignal()
{
    LOG(INFO) << "CTrimmerDlg::OnEndSignal";
    if (m_leaving) {
        return;
    }
    if (m_saving) {
        // The chapter is being written: the editor ends once that is over.
        m_endSignalDuringSave = true;
        return;
    }
    if (m_activeBox != nullptr) {
        // The box's own loop ends first; the close runs once it has.
        m_activeBox->EndDialog(IDCANCEL);
        PostMessage(WM_TRIMMER_END_SIGNAL);
        return;
    }
    if (HasUnsavedEdits()) {
        LOG(WARNING) << "Ending on a signal: the edits that are not saved stay unsaved.";
    }
    QueueEvent("AppClose", "null");
    LeaveEditor();
}

void CTrimmerDlg::OnDestroy()
{
    KillTimer(PLAY_TIMER);
    m_endpoint.reset();
}

// ---------------------------------------------------------------------------
// Window chrome

LRESULT CTrimmerDlg::OnNcHitTest(LPARAM lParam)
{
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ScreenToClient(&point);
    if (point.x >= 0 && point.x < STrimmerLayout::DRAG_WIDTH && point.y >= 0 && point.y < STrimmerLayout::DRAG_HEIGHT) {
        return HTCAPTION;
    }
    return Default();
}

void CTrimmerDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(client, WINDOW_BACKGROUND);
}

void CTrimmerDlg::Relayout()
{
    m_layout = m_maximised != 0
                   ? STrimmerLayout::Maximised(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN))
                   : STrimmerLayout::Normal();
    m_controls.ShowMaximisedLook(m_maximised != 0);
    SetWindowPos(nullptr, 0, 0, m_layout.W, m_layout.H, SWP_NOZORDER);
    if (m_maximised != 0) {
        // The whole screen from its corner.
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    } else {
        CenterWindow();
    }
    RunLayoutPasses();
}

void CTrimmerDlg::RunLayoutPasses()
{
    m_controls.Place(m_layout, m_timelineCommands->IsRangeMarked());
    m_parts.slideList->MoveWindow(m_layout.slideList);
    m_parts.timeline->MoveWindow(m_layout.timeline);
}

} // namespace trimmer
