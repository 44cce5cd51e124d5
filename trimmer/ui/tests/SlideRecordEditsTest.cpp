#include "trimmer/ui/SlideRecordEdits.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using trimmer::CSlideRecordEdits;
using trimmer::SNodeOperation;

std::vector<std::string> Texts(const std::vector<SlideRecord>& records)
{
    std::vector<std::string> texts;
    for (const SlideRecord& record : records) {
        texts.push_back(record.id + "|" + record.title + "|" + record.time);
    }
    return texts;
}

TEST(SlideRecordEditsTest, ARenameMarksTheIdOnceAndACommitWithoutARecordAddsOneNewNode)
{
    std::vector<SlideRecord> records{{"5", "五", "00:00:05"}, {"0", "未命名", "00:00:09"}};
    CSlideRecordEdits edits(records);

    const SNodeOperation first = edits.CommitTitle(0, "00:00:05", "5", "五", "第五");
    EXPECT_EQ(first.kind, SNodeOperation::EKind::Modify);
    EXPECT_EQ(first.id, "5");
    EXPECT_EQ(first.title, "五");
    EXPECT_EQ(first.newTitle, "第五");
    // The renamed record keeps belonging to its row ("05" is row "5").
    const SNodeOperation second = edits.CommitTitle(0, "00:00:05", "5", "第五", "再改");
    EXPECT_EQ(second.kind, SNodeOperation::EKind::Modify);
    EXPECT_EQ(second.id, "5");

    // A node made in the editor: its record replaces the one of its time, never a second one.
    const SNodeOperation add = edits.CommitTitle(1, "00:00:09", "7", "未命名", "新");
    EXPECT_EQ(add.kind, SNodeOperation::EKind::Add);
    EXPECT_EQ(add.id, "0");
    EXPECT_EQ(add.row, 1);
    EXPECT_THAT(Texts(records), testing::ElementsAre("05|再改|00:00:05", "0|新|00:00:09"));
}

TEST(SlideRecordEditsTest, RemovalsFindRecordsByTimeAndRowIdAndPreferTheTitle)
{
    std::vector<SlideRecord> records{
        {"05", "甲", "00:00:05"}, {"5", "乙", "00:00:05"}, {"5", "丙", "00:00:06"}, {"0", "丁", "00:00:05"}};
    CSlideRecordEdits edits(records);

    edits.Remove("00:00:05", "5", "乙");
    EXPECT_THAT(Texts(records), testing::ElementsAre("05|甲|00:00:05", "5|丙|00:00:06", "0|丁|00:00:05"));
    // Undoing the delete of a renamed slide needs its record's id: "05", not the row's "5".
    EXPECT_EQ(edits.RemoveRow("00:00:05", "5"), "05");
    EXPECT_EQ(edits.RemoveRow("00:00:05", "5"), "");
    edits.Retitle("00:00:06", "5", "戊");
    edits.Add("05", "甲", "00:00:05");
    EXPECT_THAT(Texts(records), testing::ElementsAre("5|戊|00:00:06", "0|丁|00:00:05", "05|甲|00:00:05"));
}

TEST(SlideRecordEditsTest, IdsAndTitles)
{
    const struct
    {
        const char* id;
        const char* row;
        const char* renamed;
    } ids[] = {{"5", "5", "05"}, {"05", "5", "05"}, {"0", "0", "00"}, {"00", "0", "00"}, {"12", "12", "012"}};
    for (const auto& c : ids) {
        EXPECT_EQ(CSlideRecordEdits::RowIdOf(c.id), c.row) << c.id;
        EXPECT_EQ(CSlideRecordEdits::RenamedId(c.id), c.renamed) << c.id;
    }
    EXPECT_EQ(CSlideRecordEdits::CleanTitle("第\t一\n章\x7f 1"), "第一章 1");
}

} // namespace
