#include "trimmer/ui/tests/FakeParts.h"

#include "trimmer/model/XML.h"

using trimmer::COperationRecord;
using trimmer::SNodeOperation;

bool CFakeDualPlayer::CreateInstance()
{
    m_journal.push_back(instanceStarts ? "player: instance" : "player: no instance");
    return instanceStarts;
}

void CFakeDualPlayer::ReleaseInstance()
{
    m_journal.push_back("player: release instance");
}

void CFakeDualPlayer::SetPaths(const std::string& videoPath, const std::string& screenPath)
{
    m_journal.push_back("player: paths " + videoPath + " " + screenPath);
}

void CFakeDualPlayer::Open()
{
    m_journal.push_back("player: open");
}

void CFakeDualPlayer::Start(HWND leftPane, HWND rightPane)
{
    ++starts;
    m_journal.push_back(std::string("player: start") +
                        (leftPane != nullptr && rightPane != nullptr ? "" : " no panes"));
}

void CFakeDualPlayer::Pause()
{
    m_journal.push_back("player: pause");
}

void CFakeDualPlayer::Resume()
{
    m_journal.push_back("player: resume");
}

void CFakeDualPlayer::SeekBoth(std::int64_t milliseconds)
{
    time = milliseconds;
    m_journal.push_back("player: seek " + std::to_string(milliseconds));
}

void CFakeDualPlayer::Release()
{
    m_journal.push_back("player: release");
}

CFakeSlideList::~CFakeSlideList()
{
    window.DestroyWindow();
}

bool CFakeSlideList::Create(CWnd* parent)
{
    return window.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), parent, 1013) != FALSE;
}

void CFakeSlideList::MoveWindow(const CRect& rect)
{
    window.MoveWindow(rect);
}

void CFakeSlideList::CreateNode(std::int64_t milliseconds)
{
    m_journal.push_back("list: create " + std::to_string(milliseconds));
    SNodeOperation add;
    add.kind = SNodeOperation::EKind::Add;
    add.time = std::to_string(milliseconds);
    add.title = "新节点";
    add.id = "0";
    m_owner.PushOperation(COperationRecord::Node(add));
}

void CFakeSlideList::DeleteNode(int row)
{
    m_journal.push_back("list: delete " + std::to_string(row));
}

void CFakeSlideList::RenameNode(int row)
{
    m_journal.push_back("list: rename " + std::to_string(row));
    renamePending = true;
}

void CFakeSlideList::UndoOperation(const COperationRecord& record)
{
    m_journal.push_back("list: undo " + (record.node ? record.node->title : std::string("?")));
}

void CFakeSlideList::RedoOperation(const COperationRecord& record)
{
    m_journal.push_back("list: redo " + (record.node ? record.node->title : std::string("?")));
}

void CFakeSlideList::UpdateCurrentTime(std::int64_t milliseconds)
{
    m_journal.push_back("list: time " + std::to_string(milliseconds));
}

void CFakeSlideList::SelectByTime()
{
    m_journal.push_back("list: select by time");
}

void CFakeSlideList::SetCuts(const std::vector<CutRange>& newCuts)
{
    cuts = newCuts;
    m_journal.push_back("list: cuts " + std::to_string(cuts.size()));
}

void CFakeSlideList::CloseRenameEdit()
{
    if (!renamePending) {
        return;
    }
    renamePending = false;
    m_journal.push_back("list: rename committed");
    SNodeOperation rename;
    rename.kind = SNodeOperation::EKind::Modify;
    rename.time = "00:00:00";
    rename.title = "旧";
    rename.newTitle = "改名";
    rename.id = "01";
    m_owner.PushOperation(COperationRecord::Node(rename));
}

CFakeTimeline::~CFakeTimeline()
{
    window.DestroyWindow();
}

bool CFakeTimeline::Create(CWnd* parent)
{
    return window.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), parent, 2410) != FALSE;
}

void CFakeTimeline::MoveWindow(const CRect& rect)
{
    window.MoveWindow(rect);
}

void CFakeTimeline::PostPosition(std::int64_t seconds)
{
    cursorSecond = seconds;
    m_journal.push_back("strip: position " + std::to_string(seconds));
}

void CFakeTimeline::SetMediaLength(double seconds)
{
    m_journal.push_back("strip: length " + std::to_string(static_cast<long long>(seconds)));
}

void CFakeTimeline::SetSlides(const std::vector<SlideRecord>* slides)
{
    m_journal.push_back("strip: slides " + std::to_string(slides != nullptr ? slides->size() : 0));
}

void CFakeTimeline::ShowStartMark()
{
    startSecond = cursorSecond;
    m_journal.push_back("strip: start mark " + std::to_string(cursorSecond));
}

void CFakeTimeline::ShowEndMark()
{
    endSecond = cursorSecond;
    m_journal.push_back("strip: end mark " + std::to_string(cursorSecond));
}

void CFakeTimeline::AddCut()
{
    const CutRange cut{startSecond, endSecond - startSecond};
    cuts.push_back(cut);
    undone.clear();
    startSecond = -1;
    endSecond = -1;
    m_journal.push_back("strip: cut " + std::to_string(cut.start) + "+" + std::to_string(cut.length));
    m_owner.PushOperation(COperationRecord::Cut(cut));
}

void CFakeTimeline::UndoCut()
{
    if (!cuts.empty()) {
        undone.push_back(cuts.back());
        cuts.pop_back();
    }
    m_journal.push_back("strip: undo cut");
}

void CFakeTimeline::RedoCut()
{
    if (!undone.empty()) {
        cuts.push_back(undone.back());
        undone.pop_back();
    }
    m_journal.push_back("strip: redo cut");
}

void CFakeTimeline::ZoomIn()
{
    m_journal.push_back("strip: zoom in");
}

void CFakeTimeline::ZoomOut()
{
    m_journal.push_back("strip: zoom out");
}

trimmer::TrimmerPartsFactory SFakes::Factory()
{
    return [this](trimmer::ITrimmerOwner& owner) {
        trimmer::STrimmerParts parts;
        auto fakePlayer = std::make_unique<CFakeDualPlayer>(journal);
        auto fakeList = std::make_unique<CFakeSlideList>(journal, owner);
        auto fakeTimeline = std::make_unique<CFakeTimeline>(journal, owner);
        player = fakePlayer.get();
        slideList = fakeList.get();
        timeline = fakeTimeline.get();
        parts.player = std::move(fakePlayer);
        parts.slideList = std::move(fakeList);
        parts.timeline = std::move(fakeTimeline);
        return parts;
    };
}
