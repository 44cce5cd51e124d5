#pragma once

#include "trimmer/ui/ITrimmerCommandHost.h"
#include "trimmer/ui/ITrimmerOwner.h"
#include "trimmer/ui/OperationLog.h"
#include "trimmer/ui/RemoteCommandQueue.h"
#include "trimmer/ui/SlideListCommands.h"
#include "trimmer/ui/TimelineCommands.h"
#include "trimmer/ui/TrimmerControls.h"
#include "trimmer/ui/TrimmerLayout.h"
#include "trimmer/ui/TrimmerMessages.h"
#include "trimmer/ui/TrimmerParts.h"
#include "trimmer/ui/TrimmerPlayback.h"

#include "trimmer/media/Clips.h"
#include "trimmer/model/XML.h"

#include "framework/system/MessageReceiver.h"
#include "framework/window/Dialog.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CLogCollect;
class CWindowEndpoint;

namespace trimmer {

class CMessageBoxDlg;

// What differs between the program's main window and one in a test.
struct STrimmerDlgOptions
{
    // The program folder the pictures come from; empty: the running program's.
    std::string exeFolder;
    // The players' start: they play this long before they are paused at 0.
    std::chrono::milliseconds startWait{1000};
    // Listens for other programs on the window's caption.
    bool listen = true;
    // The cutting and joining tools; empty: the program folder's or PATH's.
    std::string ffmpegTool;
    std::string joinerTool;
    // Tells Lectern that a save has ended (the data folder text); empty:
    // COPYDATA_EDIT_DONE to the window " 铭 学 ".
    std::function<void(const std::string& dataFolderText)> tellLectern;
};

// The clip editor's only main window, " 岚桥课件编辑器 ": the chapter's two
// recordings side by side, the slide list, the timeline strip with its cuts
// and the toolbar. Every command is one message id (the buttons send them,
// other programs of the user may post them); each queues its usage event
// with the presentation title. The player pair, the slide list and the strip
// are parts behind interfaces; the window is their owner (ITrimmerOwner).
// The window keeps the wiring, playback, save, restore and closing; its
// controls (CTrimmerControls) and the commands of the timeline
// (CTimelineCommands) and of the slide list (CSlideListCommands) are
// collaborators that reach it through ITrimmerCommandHost.
class CTrimmerDlg : public CDialogEx, public ITrimmerOwner, public ITrimmerCommandHost, public IMessageReceiver
{
public:
    static constexpr UINT IDD = 102;
    static constexpr const char* CAPTION = " 岚桥课件编辑器 ";
    static constexpr UINT LEFT_PANE_ID = CTrimmerControls::LEFT_PANE_ID;
    static constexpr UINT RIGHT_PANE_ID = CTrimmerControls::RIGHT_PANE_ID;
    static constexpr UINT_PTR PLAY_TIMER = CTrimmerPlayback::PLAY_TIMER;
    static constexpr UINT PLAY_TIMER_MS = CTrimmerPlayback::PLAY_TIMER_MS;
    static constexpr const char* EXIT_CAPTION = "退出提示";
    static constexpr const char* EXIT_TEXT = "有课程尚未保存，确认退出?";
    static constexpr const char* HINT_CAPTION = "提示";
    static constexpr const char* START_AGAIN_TEXT = CTimelineCommands::START_AGAIN_TEXT;
    static constexpr const char* END_BEFORE_START_TEXT = CTimelineCommands::END_BEFORE_START_TEXT;
    static constexpr const char* RESTORE_CAPTION = "还原提示";
    static constexpr const char* NO_BACKUP_TEXT = "您现在的课程版本已是最新，无需还原";
    static constexpr const char* RESTORE_FAILED_TEXT = "还原失败，请手动还原";
    static constexpr const char* OLD_COPY_KEPT_TEXT = "删除现在课程版本失败";
    static constexpr const char* SAVED_CAPTION = "保存成功";
    static constexpr const char* SAVED_TEXT = "课件裁剪完成！";
    static constexpr const char* SAVE_FAILED_CAPTION = "保存失败";
    static constexpr const char* SAVE_FAILED_TEXT = "课件处理失败，原课程没有改动";
    static constexpr const char* NOTHING_KEPT_TEXT = "裁剪后视频为空，请撤销部分裁剪后再保存";
    // Lectern's main window, told when a save has ended.
    static constexpr const char* LECTERN_CAPTION = " 铭 学 ";

    CTrimmerDlg(CLogCollect& events, const TrimmerPartsFactory& makeParts, STrimmerDlgOptions options = {});
    ~CTrimmerDlg() override;

    static void RegisterTemplate();

    // Loads the chapter named by the command-line argument: its folders, its
    // presentation file and slide list, the recordings' paths and the title.
    // False (the program then ends) when the argument names no chapter data
    // folder or the presentation file does not load.
    bool LoadCourseData(const std::string& folder);

    BOOL OnInitDialog() override;
    // Enter and Esc do not close the editor.
    void OnOK() override {}
    void OnCancel() override {}

    // ITrimmerOwner
    int GetPlayState() const override { return m_playback->State(); }
    void PausePlayback() override;
    void ResumePlayback() override;
    void SeekPlayers(std::int64_t seconds) override;
    void OnNodeSelected(std::int64_t seconds) override;
    bool IsOnNodeTime() override;
    void EnableNodeButtons(bool onNodeTime) override;
    void EnableZoomButtons(int zoomLevel) override;
    void RefreshTimeline() override;
    void PushOperation(const COperationRecord& record) override;
    void OnRenameNode() override;
    void OnDeleteNode() override;
    XML& GetPresentationModel() override { return m_model; }

    // ITrimmerCommandHost (RefreshTimeline above serves both).
    void QueueEvent(const std::string& name) override { QueueEvent(name, m_presentationTitle); }
    void PauseIfPlaying() override;
    void EnableTool(UINT command, bool enable) override;
    void ShowHint(const char* text) override;
    void ShowPosition(std::int64_t milliseconds) override;
    void OnCutsChanged() override;

    // IMessageReceiver: messages of other programs (the accept list's).
    LRESULT ReceiveMessage(UINT message, WPARAM wParam, LPARAM lParam, EMessageDelivery delivery) override;

    bool HasUnsavedEdits() const { return m_operations.HasUnsavedEdits(); }
    const COperationLog& Operations() const { return m_operations; }
    const std::string& GetPresentationTitle() const { return m_presentationTitle; }
    const std::string& GetDataFolderText() const { return m_dataFolderText; }
    const std::string& GetDataFolder() const { return m_dataFolder; }
    const std::string& GetChapterFolder() const { return m_chapterFolder; }
    const std::string& GetVideoPath() const { return m_videoPath; }
    const std::string& GetScreenPath() const { return m_screenPath; }
    const Clips& GetCutter() const { return m_clips; }
    const STrimmerLayout& Layout() const { return m_layout; }
    bool IsMaximised() const { return m_maximised != 0; }
    bool IsScreenUnplayable() const { return m_playback->IsScreenUnplayable(); }
    bool IsLeaving() const { return m_leaving; }
    bool IsSaving() const { return m_saving; }
    std::int64_t StartMark() const { return m_timelineCommands->StartMark(); }
    std::int64_t EndMark() const { return m_timelineCommands->EndMark(); }

    // The toolbar button that sends a command, or null.
    CCommonButton* ToolButton(UINT command) { return m_controls.ToolButton(command); }
    CPlayPauseButton& LeftPlayButton() { return m_controls.LeftPlayButton(); }
    CPlayPauseButton& RightPlayButton() { return m_controls.RightPlayButton(); }
    TimeEx& CurrentTimeDisplay() { return m_controls.CurrentTimeDisplay(); }
    TimeEx& TotalTimeDisplay() { return m_controls.TotalTimeDisplay(); }

    // SIGTERM and SIGINT: the editor closes without a question; edits that
    // no save has written stay unsaved.
    void OnEndSignal();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Commands.
    void RunCommand(UINT command);
    void OnUndoClicked();
    void OnRedoClicked();
    void OnBtnSaveClicked();
    void OnPlayPauseClicked();
    void OnExitConfirm();
    void OnMinimize();
    void OnMaxRestore();
    void OnbtnBackupClick();
    void OnAppCloseRequest();

    // Save and restore.
    enum class ESaveEnd
    {
        Saved,
        XmlFailed,
        NothingKept,
        Failed
    };
    ESaveEnd SaveChapter();
    void ReportSaveFailure(ESaveEnd end);
    void TellLectern();
    void OnClose();
    void OnRemoteCommand(UINT command);
    void RunNextRemoteCommand();
    void OnPaint();
    LRESULT OnNcHitTest(LPARAM lParam);
    void OnDestroy();

    // Displays.
    void ShowCurrentTime(std::int64_t milliseconds) { m_controls.ShowCurrentTime(milliseconds); }
    void UpdateUndoRedoButtons();
    // Ends the editor: pause, timer killed, players and instance released, the dialog ended.
    void LeaveEditor();
    void QueueEvent(const std::string& name, const std::string& description);
    int ShowMessageBox(const std::string& caption, const std::string& text, int layout, int icon,
                       const std::string& okText = {}, const std::string& cancelText = {});

    // Window chrome.
    void Relayout();
    void RunLayoutPasses();

    CLogCollect& m_events;
    STrimmerDlgOptions m_options;
    std::string m_exeFolder;
    STrimmerParts m_parts;

    // Chapter.
    XML m_model;
    Clips m_clips;
    std::string m_dataFolderText; // the argument exactly as given
    std::string m_dataFolder;
    std::string m_chapterFolder;
    std::string m_videoPath;
    std::string m_screenPath;
    std::string m_presentationTitle;

    // The collaborators that drive the parts (made with them).
    std::unique_ptr<CTimelineCommands> m_timelineCommands;
    std::unique_ptr<CSlideListCommands> m_slideListCommands;
    std::unique_ptr<CTrimmerPlayback> m_playback;

    COperationLog m_operations;

    // Modal boxes running, and the innermost one (the end signal closes it).
    int m_boxDepth = 0;
    CMessageBoxDlg* m_activeBox = nullptr;
    bool m_leaving = false;
    // A save or restore is running (its notice is up); an end signal then
    // waits for it.
    bool m_saving = false;
    bool m_endSignalDuringSave = false;

    // Window.
    STrimmerLayout m_layout = STrimmerLayout::Normal();
    int m_maximised = 0;
    CTrimmerControls m_controls;

    std::unique_ptr<CWindowEndpoint> m_endpoint;
    // Commands of other programs that have not run yet, and whether a
    // WM_TRIMMER_REMOTE_COMMAND to take the next one is in the window's queue.
    CRemoteCommandQueue m_remoteCommands{WM_TRIMMER_CLOSE, TM_EXIT_CONFIRM};
    bool m_remoteCommandPosted = false;
};

} // namespace trimmer
