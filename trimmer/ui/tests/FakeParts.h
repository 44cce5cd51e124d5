#pragma once

#include "trimmer/ui/IDualPlayer.h"
#include "trimmer/ui/ISlideList.h"
#include "trimmer/ui/ITimeline.h"
#include "trimmer/ui/ITrimmerOwner.h"
#include "trimmer/ui/TrimmerParts.h"

#include "framework/window/Static.h"

#include <string>
#include <vector>

// The parts of the main window for its tests: each notes its calls in one
// journal shared by all three, so a test sees what was called in which order.
using Journal = std::vector<std::string>;

class CFakeDualPlayer final : public trimmer::IDualPlayer
{
public:
    explicit CFakeDualPlayer(Journal& journal) : m_journal(journal) {}

    bool CreateInstance() override;
    void ReleaseInstance() override;
    void SetPaths(const std::string& videoPath, const std::string& screenPath) override;
    void Open() override;
    void Start(HWND leftPane, HWND rightPane) override;
    void Pause() override;
    void Resume() override;
    void SeekBoth(std::int64_t milliseconds) override;
    std::int64_t GetTime() override { return time; }
    std::int64_t GetLength() override { return length; }
    int GetState() override { return state; }
    void Release() override;

    bool instanceStarts = true;
    std::int64_t time = 0;
    std::int64_t length = 60000;
    int state = 0;
    int starts = 0;

private:
    Journal& m_journal;
};

class CFakeSlideList final : public trimmer::ISlideList
{
public:
    CFakeSlideList(Journal& journal, trimmer::ITrimmerOwner& owner) : m_journal(journal), m_owner(owner) {}
    ~CFakeSlideList() override;

    bool Create(CWnd* parent) override;
    void MoveWindow(const CRect& rect) override;
    void SetFocus() override {}
    // A node "新节点" at the time; recorded in the owner's log at once.
    void CreateNode(std::int64_t milliseconds) override;
    void DeleteNode(int row) override;
    void RenameNode(int row) override;
    int GetSelectedRow() const override { return selectedRow; }
    void UndoOperation(const trimmer::COperationRecord& record) override;
    void RedoOperation(const trimmer::COperationRecord& record) override;
    void UpdateCurrentTime(std::int64_t milliseconds) override;
    void SelectByTime() override;
    void SetCuts(const std::vector<CutRange>& cuts) override;
    void CloseRenameEdit() override;

    int selectedRow = -1;
    // A rename typed and not committed yet: committed (and recorded) by CloseRenameEdit.
    bool renamePending = false;
    std::vector<CutRange> cuts;
    CStatic window;

private:
    Journal& m_journal;
    trimmer::ITrimmerOwner& m_owner;
};

class CFakeTimeline final : public trimmer::ITimeline
{
public:
    CFakeTimeline(Journal& journal, trimmer::ITrimmerOwner& owner) : m_journal(journal), m_owner(owner) {}
    ~CFakeTimeline() override;

    bool Create(CWnd* parent) override;
    void MoveWindow(const CRect& rect) override;
    void PostPosition(std::int64_t seconds) override;
    void SetMediaLength(double seconds) override;
    void SetSlides(const std::vector<SlideRecord>* slides) override;
    void ShowStartMark() override;
    void ShowEndMark() override;
    std::int64_t CursorSecond() const override { return cursorSecond; }
    // The marked range (start second to end second) becomes a cut.
    void AddCut() override;
    std::vector<CutRange> GetCuts() const override { return cuts; }
    void UndoCut() override;
    void RedoCut() override;
    void ZoomIn() override;
    void ZoomOut() override;

    std::int64_t cursorSecond = 0;
    std::int64_t startSecond = -1;
    std::int64_t endSecond = -1;
    std::vector<CutRange> cuts;
    std::vector<CutRange> undone;
    CStatic window;

private:
    Journal& m_journal;
    trimmer::ITrimmerOwner& m_owner;
};

// The fakes a factory made, for the test to reach.
struct SFakes
{
    Journal journal;
    CFakeDualPlayer* player = nullptr;
    CFakeSlideList* slideList = nullptr;
    CFakeTimeline* timeline = nullptr;

    trimmer::TrimmerPartsFactory Factory();
};
