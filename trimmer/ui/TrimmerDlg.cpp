#include "trimmer/ui/TrimmerDlg.h"

#include "trimmer/ui/ChapterFolder.h"
#include "trimmer/ui/TrimmerMessages.h"

#include "trimmer/media/ChapterBackup.h"
#include "trimmer/media/ChapterSave.h"
#include "trimmer/media/InterruptedSave.h"
#include "trimmer/model/FormatNowTime.h"
#include "trimmer/model/PathExists.h"
#include "trimmer/model/SlideTime.h"
#include "trimmer/widgets/FileSavingDlg.h"
#include "trimmer/widgets/MessageBoxDlg.h"

#include "publishing/LogCollect.h"

#include "framework/system/FileOperation.h"
#include "framework/system/RemoteWindow.h"
#include "framework/system/WindowEndpoint.h"
#include "framework/window/DialogTemplate.h"

#include <glog/logging.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace trimmer {

namespace {

// The toolbar, in the order of its table: message, caption, pictures (normal, hover, disabled).
struct SToolButton
{
    UINT message;
    const char* caption;
    const char* normal;
    const char* hover;
    const char* disabled;
};
constexpr SToolButton TOOL_BUTTONS[11] = {
    {TM_CREATE_NODE, "创建节点", "tool_add.png", "tool_add_hover.png", "tool_add_dis.png"},
    {TM_DELETE_NODE, "删除节点", "tool_delete.png", "tool_delete_hover.png", "tool_delete_no.png"},
    {TM_RENAME_NODE, "重命名", "tool_edit.png", "tool_edit_hover.png", "tool_edit_no.png"},
    {TM_DESIGN_START_NODE, "标记起点", "tool_start.png", "tool_start_hover.png", "tool_start_dis.png"},
    {TM_DESIGN_END_NODE, "标记终点", "tool_end.png", "tool_end_hover.png", "tool_end_dis.png"},
    {TM_DESIGN_CUT_OFF, "裁剪", "tool_cut.png", "tool_cut_hover.png", "tool_cut_no.png"},
    {TM_UNDO, "撤销", "tool_cancel.png", "tool_cancel_hover.png", "tool_cancel_no.png"},
    {TM_REDO, "恢复", "tool_resume.png", "tool_resume_hover.png", "tool_resume_no.png"},
    {TM_ZOOM_IN, "放大", "btnTimeZoomIn_n.png", "btnTimeZoomIn_h.png", "btnTimeZoomIn_d.png"},
    {TM_ZOOM_OUT, "缩小", "btnTimeZoomOut_n.png", "btnTimeZoomOut_h.png", "btnTimeZoomOut_d.png"},
    {TM_RESTORE_BACKUP, "还原", "btnBackup_n.png", "btnBackup_h.png", "btnBackup_d.png"},
};
// Disabled when the toolbar is built.
constexpr UINT DISABLED_AT_START[] = {TM_DELETE_NODE, TM_RENAME_NODE, TM_DESIGN_END_NODE, TM_UNDO, TM_REDO};

constexpr UINT DECORATION_ID = 0xFFFF;
const COLORREF WINDOW_BACKGROUND = RGB(240, 240, 240);

std::string Escaped(const std::string& text)
{
    return markup::MarkupEscape(text);
}

std::string Box(const char* background, const char* border = nullptr)
{
    std::string text = "<Border Background='" + std::string(background) + "'";
    if (border != nullptr) {
        text += " BorderBrush='" + std::string(border) + "' BorderThickness='1'";
    }
    return text + "/>";
}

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
      m_exeFolder(m_options.exeFolder.empty() ? CFileOperation().GetExeFolder() : m_options.exeFolder)
{
    RegisterTemplate();
    m_parts = makeParts(*this);
}

CTrimmerDlg::~CTrimmerDlg()
{
    // WM_DESTROY is handled here: the window goes while the members stand.
    DestroyWindow();
}

void CTrimmerDlg::RegisterTemplate()
{
    if (CDialogTemplate::Find(IDD)) {
        return;
    }
    // A visible popup without caption or frame, with the system menu (the
    // layer raises minimise, maximise and restore itself): 930 x 730 pixels.
    CDialogTemplate dialogTemplate;
    dialogTemplate.style = WS_POPUP | WS_VISIBLE | WS_SYSMENU | DS_SETFONT;
    dialogTemplate.widthDlu = 620;
    dialogTemplate.heightDlu = 450;
    dialogTemplate.caption = CAPTION;
    CDialogTemplate::Register(IDD, dialogTemplate);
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

    BuildControls();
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

    m_hasInstance = m_parts.player->CreateInstance();
    if (!m_hasInstance) {
        LOG(WARNING) << "The player library cannot start: no players, no timer.";
        return TRUE;
    }
    SetTimer(PLAY_TIMER, PLAY_TIMER_MS);
    StartPlayers();
    return TRUE;
}

void CTrimmerDlg::StartPlayers()
{
    LOG(INFO) << "CTrimmerDlg::StartPlayers";
    IDualPlayer& player = *m_parts.player;
    m_playersNotStarted = false;
    m_playersReleased = false;
    m_playState = PLAYING;
    if (!m_videoPath.empty() && !m_screenPath.empty()) {
        player.SetPaths(m_videoPath, m_screenPath);
    }
    player.Open();
    player.Start(m_leftPane.GetSafeHwnd(), m_rightPane.GetSafeHwnd());
    std::this_thread::sleep_for(m_options.startWait);

    const std::int64_t length = player.GetLength();
    m_clips.totalLength = length;
    m_screenPlayedWithLength = length > 0;

    player.Pause();
    m_playState = PAUSED;
    player.SeekBoth(0);

    m_parts.slideList->SetFocus();
    m_parts.slideList->UpdateCurrentTime(0);
    m_parts.slideList->SelectByTime();
    m_parts.timeline->PostPosition(0);
    m_parts.timeline->SetMediaLength(static_cast<double>(length / 1000));
    m_totalTime.SetTime(length);
    m_totalTime.Refresh();
    EnableNodeButtons(IsOnNodeTime());
    LOG(INFO) << "The players wait at 00:00:00, paused; the screen recording lasts " << length << " ms";
}

void CTrimmerDlg::OnTimer(UINT_PTR id)
{
    if (id != PLAY_TIMER || m_playersNotStarted || m_screenUnplayable || m_playersReleased) {
        return;
    }
    IDualPlayer& player = *m_parts.player;
    const int state = player.GetState();
    if (state == IDualPlayer::STATE_ENDED) {
        if (!m_screenPlayedWithLength) {
            // A recording that is missing or broken ends at once; starting it
            // again would block the window every second for nothing.
            LOG(WARNING) << "The screen recording ended without playing; it is not started again: " << m_screenPath;
            m_screenUnplayable = true;
            return;
        }
        m_playState = ENDED;
        player.Release();
        StartPlayers();
        ShowPlayLook(CPlayPauseButton::STATE_PAUSED);
        m_parts.slideList->SelectByTime();
        ShowCurrentTime(0);
        m_parts.timeline->PostPosition(0);
        return;
    }
    if (state == IDualPlayer::STATE_PLAYING) {
        const std::int64_t t = player.GetTime();
        m_parts.slideList->UpdateCurrentTime(t);
        ShowCurrentTime(t);
        EnableNodeButtons(IsOnNodeTime());
        m_parts.timeline->PostPosition(t / 1000);
        const std::int64_t length = player.GetLength();
        m_clips.totalLength = length;
        if (length > 0) {
            m_screenPlayedWithLength = true;
        }
    }
}

// ---------------------------------------------------------------------------
// Owner operations

void CTrimmerDlg::ShowPlayLook(BYTE state)
{
    for (CPlayPauseButton* button : {&m_leftPlay, &m_rightPlay}) {
        button->m_state = state;
        button->Refresh();
        if (button->GetSafeHwnd() != nullptr) {
            button->ShowWindow(SW_SHOW);
        }
    }
}

void CTrimmerDlg::PausePlayback()
{
    m_parts.player->Pause();
    m_playState = PAUSED;
    ShowPlayLook(CPlayPauseButton::STATE_PAUSED);
}

void CTrimmerDlg::ResumePlayback()
{
    m_parts.player->Resume();
    m_playState = PLAYING;
    ShowPlayLook(CPlayPauseButton::STATE_PLAYING);
}

void CTrimmerDlg::PauseIfPlaying()
{
    if (m_playState == PLAYING) {
        PausePlayback();
    }
}

void CTrimmerDlg::ShowCurrentTime(std::int64_t milliseconds)
{
    m_currentTime.SetTime(milliseconds);
    m_currentTime.Refresh();
}

void CTrimmerDlg::SeekPlayers(std::int64_t seconds)
{
    const std::int64_t position = seconds * 1000;
    if (position >= 0) {
        m_parts.player->SeekBoth(position);
    }
    m_parts.slideList->UpdateCurrentTime(position);
    ShowCurrentTime(position);
    EnableNodeButtons(IsOnNodeTime());
}

void CTrimmerDlg::OnNodeSelected(std::int64_t seconds)
{
    if (seconds >= 0) {
        m_parts.player->SeekBoth(seconds * 1000);
    }
    m_parts.timeline->PostPosition(seconds);
    ShowCurrentTime(seconds * 1000);
    EnableNodeButtons(true);
    PauseIfPlaying();
}

bool CTrimmerDlg::IsOnNodeTime()
{
    const std::int64_t milliseconds = m_parts.player->GetTime();
    const auto second = static_cast<std::int64_t>(static_cast<double>(milliseconds) / 1000.0 + 0.5);
    for (const SlideRecord& slide : m_model.slides) {
        if (TimeTextToSeconds(slide.time) == second) {
            return true;
        }
    }
    return false;
}

void CTrimmerDlg::EnableNodeButtons(bool onNodeTime)
{
    if (CCommonButton* button = ToolButton(TM_DELETE_NODE)) {
        button->Enable(onNodeTime);
    }
    if (CCommonButton* button = ToolButton(TM_RENAME_NODE)) {
        button->Enable(onNodeTime);
    }
    if (CCommonButton* button = ToolButton(TM_CREATE_NODE)) {
        button->Enable(!onNodeTime);
    }
}

void CTrimmerDlg::EnableZoomButtons(int zoomLevel)
{
    const bool zoomIn = zoomLevel == 2 || zoomLevel == 3;
    const bool zoomOut = zoomLevel == 1 || zoomLevel == 3;
    if (CCommonButton* button = ToolButton(TM_ZOOM_IN)) {
        button->Enable(zoomIn);
    }
    if (CCommonButton* button = ToolButton(TM_ZOOM_OUT)) {
        button->Enable(zoomOut);
    }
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
    if (CCommonButton* button = ToolButton(TM_REDO)) {
        button->Enable(m_operations.CanRedo());
    }
    if (CCommonButton* button = ToolButton(TM_UNDO)) {
        button->Enable(m_operations.CanUndo());
    }
}

void CTrimmerDlg::CopyCutsToSlideList()
{
    m_parts.slideList->SetCuts(m_parts.timeline->GetCuts());
}

CCommonButton* CTrimmerDlg::ToolButton(UINT command)
{
    for (int i = 0; i < 11; ++i) {
        if (TOOL_BUTTONS[i].message == command) {
            return &m_tools[i];
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Usage events and boxes

void CTrimmerDlg::QueueEvent(const std::string& name, const std::string& description)
{
    m_events.AddEvent(LogEvent{name, description, FormatNowTime()});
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
        OnTimer(wParam);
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
        OnCreateNode();
        break;
    case TM_DELETE_NODE:
        OnDeleteNode();
        break;
    case TM_RENAME_NODE:
        OnRenameNode();
        break;
    case TM_DESIGN_START_NODE:
        OnDesignStartNode();
        break;
    case TM_DESIGN_END_NODE:
        OnDesignEndNode();
        break;
    case TM_DESIGN_CUT_OFF:
        OnDesignCutOff();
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
        OnPrevSecond();
        break;
    case TM_NEXT_SECOND:
        OnNextSecond();
        break;
    case TM_EXIT_CONFIRM:
        OnExitConfirm();
        break;
    case TM_ZOOM_IN:
        OnZoomIn();
        break;
    case TM_ZOOM_OUT:
        OnZoomOut();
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

void CTrimmerDlg::OnCreateNode()
{
    QueueEvent("createNode");
    m_parts.slideList->CreateNode(m_parts.player->GetTime());
    PauseIfPlaying();
    RefreshTimeline();
    EnableNodeButtons(IsOnNodeTime());
}

void CTrimmerDlg::OnDeleteNode()
{
    const int row = m_parts.slideList->GetSelectedRow();
    if (row < 0) {
        ToolButton(TM_DELETE_NODE)->Enable(false);
        return;
    }
    QueueEvent("DeleteNode");
    m_parts.slideList->DeleteNode(row);
    PauseIfPlaying();
    RefreshTimeline();
    EnableNodeButtons(IsOnNodeTime());
}

void CTrimmerDlg::OnRenameNode()
{
    const int row = m_parts.slideList->GetSelectedRow();
    if (row < 0) {
        ToolButton(TM_RENAME_NODE)->Enable(false);
        return;
    }
    QueueEvent("RenameNode");
    m_parts.slideList->RenameNode(row);
    PauseIfPlaying();
}

void CTrimmerDlg::OnDesignStartNode()
{
    const std::int64_t t = m_parts.player->GetTime();
    if (m_startMarked && !(t < m_endMark)) {
        ShowMessageBox(HINT_CAPTION, START_AGAIN_TEXT, CMessageBoxDlg::LAYOUT_OK, CMessageBoxDlg::ICON_ALERT);
        return;
    }
    QueueEvent("DesignStartNode");
    PauseIfPlaying();
    m_startMark = m_parts.player->GetTime();
    m_startMarked = true;
    ToolButton(TM_DESIGN_END_NODE)->Enable(true);
    m_parts.timeline->ShowStartMark();
    m_startMarkSecond = m_parts.timeline->CursorSecond();
}

void CTrimmerDlg::OnDesignEndNode()
{
    if (!m_startMarked) {
        return;
    }
    QueueEvent("DesignEndNode");
    const std::int64_t t = m_parts.player->GetTime();
    // The cut is made of the timeline's whole seconds: an end in the start's
    // second would give a cut of no length.
    if (t <= m_startMark || m_parts.timeline->CursorSecond() <= m_startMarkSecond) {
        ShowMessageBox(HINT_CAPTION, END_BEFORE_START_TEXT, CMessageBoxDlg::LAYOUT_OK, CMessageBoxDlg::ICON_ALERT);
        return;
    }
    PauseIfPlaying();
    m_endMark = m_parts.player->GetTime();
    m_endMarked = true;
    m_parts.timeline->ShowEndMark();
    ToolButton(TM_DESIGN_CUT_OFF)->Enable(true);
}

void CTrimmerDlg::OnDesignCutOff()
{
    if (!m_startMarked || !m_endMarked) {
        return;
    }
    QueueEvent("DesignCutOff");
    m_startMarked = false;
    m_endMarked = false;
    m_startMark = -1;
    m_endMark = -1;
    m_startMarkSecond = -1;
    ToolButton(TM_DESIGN_END_NODE)->Enable(false);
    m_parts.timeline->AddCut();
    CopyCutsToSlideList();
    ToolButton(TM_DESIGN_CUT_OFF)->Enable(false);
    PauseIfPlaying();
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
        CopyCutsToSlideList();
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
        CopyCutsToSlideList();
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
                         ReleasePlayersForFileWork();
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
        StartPlayersAgain();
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

void CTrimmerDlg::ReleasePlayersForFileWork()
{
    PauseIfPlaying();
    KillTimer(PLAY_TIMER);
    if (!m_playersReleased) {
        m_parts.player->Release();
        m_playersReleased = true;
    }
    if (m_hasInstance) {
        m_parts.player->ReleaseInstance();
        m_hasInstance = false;
    }
}

void CTrimmerDlg::StartPlayersAgain()
{
    m_hasInstance = m_parts.player->CreateInstance();
    if (!m_hasInstance) {
        LOG(WARNING) << "The player library cannot start again: no players, no timer.";
        return;
    }
    SetTimer(PLAY_TIMER, PLAY_TIMER_MS);
    StartPlayers();
    ShowPlayLook(CPlayPauseButton::STATE_PAUSED);
    ShowCurrentTime(0);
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
                         ReleasePlayersForFileWork();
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
    if (m_playState == PLAYING) {
        PausePlayback();
    } else if (m_playState == PAUSED) {
        ResumePlayback();
    }
}

void CTrimmerDlg::StepTo(std::int64_t position, const char* eventName)
{
    QueueEvent(eventName);
    m_parts.player->SeekBoth(position);
    m_parts.timeline->PostPosition(position / 1000);
    m_parts.slideList->UpdateCurrentTime(position);
    ShowCurrentTime(position);
    PauseIfPlaying();
}

void CTrimmerDlg::OnPrevSecond()
{
    const std::int64_t t = m_parts.player->GetTime();
    if (t < 1000) {
        return;
    }
    StepTo(t - 1000, "PrevSecond");
}

void CTrimmerDlg::OnNextSecond()
{
    const std::int64_t t = m_parts.player->GetTime();
    const std::int64_t length = m_parts.player->GetLength();
    if (t + 1000 > length) {
        return;
    }
    StepTo(t + 1000, "NextSecond");
}

void CTrimmerDlg::OnZoomIn()
{
    QueueEvent("ZoomIn");
    m_parts.timeline->ZoomIn();
    PauseIfPlaying();
}

void CTrimmerDlg::OnZoomOut()
{
    QueueEvent("ZoomOut");
    m_parts.timeline->ZoomOut();
    PauseIfPlaying();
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
    PauseIfPlaying();
    KillTimer(PLAY_TIMER);
    if (!m_playersReleased) {
        m_parts.player->Release();
        m_playersReleased = true;
    }
    if (m_hasInstance) {
        m_parts.player->ReleaseInstance();
        m_hasInstance = false;
    }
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
    if (m_maximised != 0) {
        m_maxButton.SetImages("restore_ico1.png", "restore_ico2.png", "");
    } else {
        m_maxButton.SetImages("max_ico1.png", "max_ico2.png", "");
    }
    SetWindowPos(nullptr, 0, 0, m_layout.W, m_layout.H, SWP_NOZORDER);
    if (m_maximised != 0) {
        // The whole screen from its corner.
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    } else {
        CenterWindow();
    }
    RunLayoutPasses();
}

void CTrimmerDlg::CreateStatic(CMarkupStatic& control, const CRect& rect, const std::string& markupText)
{
    control.SetExeFolder(m_exeFolder);
    control.Create("", WS_CHILD | WS_VISIBLE, rect, this, DECORATION_ID);
    control.SetMarkupText(markupText);
}

void CTrimmerDlg::CreateButton(CCommonButton& button, const CRect& rect, UINT message, const std::string& caption,
                               const std::string& normal, const std::string& hover, const std::string& disabled)
{
    button.SetExeFolder(m_exeFolder);
    button.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, rect, this, message);
    button.SetImages(normal, hover, disabled);
    button.SetText(caption);
    button.m_message = message;
    button.UpdateMarkup();
}

void CTrimmerDlg::CreatePlayButton(CPlayPauseButton& button, const CRect& rect)
{
    button.SetExeFolder(m_exeFolder);
    button.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, rect, this, DECORATION_ID);
    button.SetImages("/images/Trimmer/play_n.png", "/images/Trimmer/play_h.png", "/images/Trimmer/pause_n.png",
                     "/images/Trimmer/pause_h.png");
    button.m_pictureWidth = rect.Width();
    button.m_pictureHeight = rect.Height();
    button.m_message = TM_PLAY_PAUSE;
    button.Refresh();
    button.ShowWindow(SW_SHOW);
}

void CTrimmerDlg::CreateTimeDisplay(TimeEx& display, const CRect& rect)
{
    display.SetExeFolder(m_exeFolder);
    display.Create("", WS_CHILD | WS_VISIBLE, rect, this, DECORATION_ID);
    display.background = ColourText(RGB(40, 47, 53));
    display.hasBackground = true;
    display.SetFont("Microsoft YaHei");
    display.SetTime(0);
    display.Refresh();
}

std::string CTrimmerDlg::TitleStripMarkup() const
{
    return "<Grid><Image Source='" + PictureSource(m_exeFolder, "/images/Trimmer/title_bg.png") +
           "' Stretch='Fill'/><TextBlock Text='" + Escaped(m_presentationTitle) +
           "' Foreground='#888888' FontSize='16' FontFamily='Microsoft YaHei' TextAlignment='Center' "
           "VerticalAlignment='Center' TextTrimming='CharacterEllipsis'/></Grid>";
}

void CTrimmerDlg::BuildTitleBar()
{
    const STrimmerLayout& g = m_layout;
    CreateStatic(m_titleBar, g.titleBar,
                 "<StackPanel Orientation='Horizontal' Background='#384046'><Image Source='" +
                     PictureSource(m_exeFolder, "/images/Trimmer/LoGo.png") +
                     "' Width='36' Height='36' Margin='20,6,0,6'/><TextBlock Text='铭学课件编辑器' "
                     "Foreground='#5cdaf1' FontSize='20' FontFamily='Microsoft YaHei' VerticalAlignment='Center' "
                     "Margin='10,0,0,0'/></StackPanel>");
    CreateStatic(m_titleStrip, g.titleStrip, TitleStripMarkup());
    CreateButton(m_closeButton, g.closeButton, TM_EXIT_CONFIRM, "", "shut_ico1.png", "shut_ico2.png", "");
    CreateButton(m_maxButton, g.maxButton, TM_MAX_RESTORE, "", "max_ico1.png", "max_ico2.png", "");
    CreateButton(m_minButton, g.minButton, TM_MINIMIZE, "", "min_ico1.png", "min_ico2.png", "");
}

void CTrimmerDlg::BuildLeftColumn()
{
    const STrimmerLayout& g = m_layout;
    CreateStatic(m_leftPanel, g.leftPanel, Box("#f5f5f5", "#dfdfdf"));
    CreateStatic(m_leftFrame, g.leftPane, Box("#242527"));
    m_leftPane.Create("", WS_CHILD | WS_VISIBLE, g.leftPane, this, LEFT_PANE_ID);
    CreateStatic(m_leftBar, g.leftBar, Box("#282f35"));
    CreatePlayButton(m_leftPlay, g.leftPlay);
}

void CTrimmerDlg::BuildRightArea()
{
    const STrimmerLayout& g = m_layout;
    CreateStatic(m_rightFrame, g.rightPane, Box("#242527"));
    m_rightPane.Create("", WS_CHILD | WS_VISIBLE, g.rightPane, this, RIGHT_PANE_ID);
    CreateStatic(m_rightBar, g.rightBar, Box("#282f35"));
    CreatePlayButton(m_rightPlay, g.rightPlay);
    CreateButton(m_backward, g.backward, TM_PREV_SECOND, "", "backward.png", "backward_h.png", "");
    CreateButton(m_forward, g.forward, TM_NEXT_SECOND, "", "forward.png", "forward_h.png", "");
    CreateTimeDisplay(m_currentTime, g.currentTime);
    CreateStatic(m_timeSeparator, g.timeSeparator,
                 "<StackPanel Orientation='Horizontal' Background='#282F35'><TextBlock Text='/' "
                 "Foreground='#54585b' FontSize='13' FontFamily='Microsoft YaHei' "
                 "VerticalAlignment='Center'/></StackPanel>");
    CreateTimeDisplay(m_totalTime, g.totalTime);
}

void CTrimmerDlg::BuildToolbar()
{
    const STrimmerLayout& g = m_layout;
    CreateStatic(m_lowerPanel, g.lowerPanel, Box("#fafafa", "#dfdfdf"));
    CreateStatic(m_toolbar, g.toolbar,
                 "<Grid Background='#f5f5f5'><Image Source='" +
                     PictureSource(m_exeFolder, "/images/Trimmer/toolbar_bg.png") +
                     "' Stretch='Fill'/><Canvas><Rectangle Canvas.Left='245' Canvas.Top='8' Width='1' Height='26' "
                     "Fill='#e5e5e5'/><Rectangle Canvas.Left='440' Canvas.Top='8' Width='1' Height='26' "
                     "Fill='#e5e5e5'/></Canvas></Grid>");
    const std::string label = "' Foreground='#54585b' FontSize='13' FontFamily='Microsoft YaHei' "
                              "VerticalAlignment='Center'/></StackPanel>";
    CreateStatic(m_nodeLabel, g.nodeLabel,
                 "<StackPanel Orientation='Horizontal' VerticalAlignment='Center'><TextBlock Text='目录编辑" + label);
    CreateStatic(m_cutLabel, g.cutLabel,
                 "<StackPanel Orientation='Horizontal' VerticalAlignment='Center'><TextBlock Text='视频剪辑" + label);
    for (int i = 0; i < 11; ++i) {
        const SToolButton& tool = TOOL_BUTTONS[i];
        CCommonButton& button = m_tools[i];
        CreateButton(button, CRect(g.toolX[i], g.toolY, g.toolX[i] + 30, g.toolY + 30), tool.message, "", tool.normal,
                     tool.hover, tool.disabled);
        // The caption is the button's hover tip.
        button.SetHintText(tool.caption);
    }
    for (UINT command : DISABLED_AT_START) {
        ToolButton(command)->Enable(false);
    }
    CreateButton(m_saveButton, g.saveButton, TM_SAVE, "保存", "save_btn.png", "", "");
    m_saveButton.SetTextStyle(RGB(255, 255, 255), 20, "Microsoft YaHei");
    m_saveButton.UpdateMarkup();
}

void CTrimmerDlg::BuildControls()
{
    BuildTitleBar();
    BuildLeftColumn();
    BuildRightArea();
    BuildToolbar();
}

void CTrimmerDlg::RunLayoutPasses()
{
    const STrimmerLayout& g = m_layout;
    // Left column.
    m_leftPanel.MoveWindow(g.leftPanel);
    m_leftFrame.MoveWindow(g.leftPane);
    m_leftPane.MoveWindow(g.leftPane);
    m_leftBar.MoveWindow(g.leftBar);
    m_leftPlay.MoveWindow(g.leftPlay);
    m_parts.slideList->MoveWindow(g.slideList);
    // Title bar.
    m_titleBar.MoveWindow(g.titleBar);
    m_titleStrip.MoveWindow(g.titleStrip);
    m_closeButton.MoveWindow(g.closeButton);
    m_maxButton.MoveWindow(g.maxButton);
    m_minButton.MoveWindow(g.minButton);
    m_maxButton.UpdateMarkup();
    // Right area.
    m_rightFrame.MoveWindow(g.rightPane);
    m_rightPane.MoveWindow(g.rightPane);
    m_rightBar.MoveWindow(g.rightBar);
    m_rightPlay.MoveWindow(g.rightPlay);
    m_backward.MoveWindow(g.backward);
    m_forward.MoveWindow(g.forward);
    m_currentTime.MoveWindow(g.currentTime);
    m_timeSeparator.MoveWindow(g.timeSeparator);
    m_totalTime.MoveWindow(g.totalTime);
    m_currentTime.Refresh();
    m_totalTime.Refresh();
    // Toolbar.
    m_toolbar.MoveWindow(g.toolbar);
    m_nodeLabel.MoveWindow(g.nodeLabel);
    m_cutLabel.MoveWindow(g.cutLabel);
    for (int i = 0; i < 11; ++i) {
        m_tools[i].MoveWindow(g.toolX[i], g.toolY, 30, 30);
    }
    // 裁剪 is there only for a marked range.
    ToolButton(TM_DESIGN_CUT_OFF)->Enable(m_startMarked && m_endMarked);
    m_parts.timeline->MoveWindow(g.timeline);
    m_lowerPanel.MoveWindow(g.lowerPanel);
    m_saveButton.MoveWindow(g.saveButton);
    m_saveButton.UpdateMarkup();
}

} // namespace trimmer
