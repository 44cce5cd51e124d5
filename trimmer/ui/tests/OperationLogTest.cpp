#include "trimmer/ui/OperationLog.h"

#include <gtest/gtest.h>

namespace {

using trimmer::COperationLog;
using trimmer::COperationRecord;
using trimmer::SNodeOperation;

SNodeOperation Node(SNodeOperation::EKind kind, const std::string& title, const std::string& newTitle = {})
{
    SNodeOperation node;
    node.kind = kind;
    node.row = 3;
    node.time = "00:01:02";
    node.title = title;
    node.newTitle = newTitle;
    node.id = "04";
    return node;
}

TEST(OperationLogTest, RecordsHaveTheirTextsAndTheStructureDecidesTheirKind)
{
    EXPECT_EQ(COperationRecord::Cut(CutRange{12, 8}).text, "Oper:<<Cut>>Start:<<12>>End:<<20>>");
    EXPECT_EQ(COperationRecord::Node(Node(SNodeOperation::EKind::Add, "封面")).text,
              "Oper:<<Add>>Item:<<3>>Time:<<00:01:02>>Connent:<<$$封面$$>>ID:<<04>>");
    EXPECT_EQ(COperationRecord::Node(Node(SNodeOperation::EKind::Modify, "a", "b")).text,
              "Oper:<<Modify>>Item:<<3>>Time:<<00:01:02>>From:<<$$a$$>>To:<<$$b$$>>ID:<<04>>");
    EXPECT_EQ(COperationRecord::Node(Node(SNodeOperation::EKind::Delete, "x")).text,
              "Oper:<<Delete>>Item:<<3>>Time:<<00:01:02>>Connent:<<$$x$$>>ID:<<04>>");

    EXPECT_TRUE(COperationRecord::Cut(CutRange{0, 1}).IsCut());
    // A title holding the markers stays a node edit with its title whole.
    const COperationRecord tricky =
        COperationRecord::Node(Node(SNodeOperation::EKind::Modify, "Oper:<<Cut>> $$>>", "<<$$Oper:<<Add>>"));
    EXPECT_FALSE(tricky.IsCut());
    EXPECT_EQ(tricky.node->title, "Oper:<<Cut>> $$>>");
    EXPECT_EQ(tricky.node->newTitle, "<<$$Oper:<<Add>>");
    // A bare text record is read by its text.
    COperationRecord text;
    text.text = "Oper:<<Cut>>Start:<<1>>End:<<2>>";
    EXPECT_TRUE(text.IsCut());
}

TEST(OperationLogTest, TheCursorWalksTheRecordsAndANewRecordDropsTheUndoneOnes)
{
    COperationLog log;
    EXPECT_FALSE(log.CanUndo());
    EXPECT_FALSE(log.CanRedo());
    EXPECT_EQ(log.Undo(), nullptr);
    EXPECT_FALSE(log.HasUnsavedEdits());

    log.Push(COperationRecord::Cut(CutRange{1, 1}));
    log.Push(COperationRecord::Cut(CutRange{5, 1}));
    EXPECT_TRUE(log.HasUnsavedEdits());
    EXPECT_EQ(log.Undo()->cut->start, 5);
    EXPECT_EQ(log.Undo()->cut->start, 1);
    EXPECT_EQ(log.Undo(), nullptr);
    EXPECT_FALSE(log.HasUnsavedEdits());
    EXPECT_EQ(log.Redo()->cut->start, 1);
    EXPECT_TRUE(log.CanRedo());

    log.Push(COperationRecord::Cut(CutRange{9, 1}));
    ASSERT_EQ(log.Records().size(), 2u);
    EXPECT_EQ(log.Records()[1].cut->start, 9);
    EXPECT_EQ(log.Cursor(), 2);
    EXPECT_FALSE(log.CanRedo());
    EXPECT_EQ(log.Redo(), nullptr);
}

} // namespace
