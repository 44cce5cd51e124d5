// The recording file's writer and appender, and the readers' index finder,
// against files laid out by hand from the record builders.
#include "glimpse/outputs/FileAppender.h"
#include "glimpse/outputs/FileWriter.h"
#include "glimpse/outputs/tests/RecordingFixtures.h"

#include "glimpse/core/LittleEndian.h"
#include "glimpse/core/RecordView.h"
#include "glimpse/core/RecordingFile.h"
#include "glimpse/core/tests/support/CollectRender.h"
#include "glimpse/core/tests/support/FakeOwner.h"
#include "glimpse/core/tests/support/RecordLeakCheck.h"
#include "glimpse/core/tests/support/ScriptSource.h"

#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>

using namespace recording_fixtures;

namespace {

class RecordingFileTest : public RecordLeakCheck
{
protected:
    std::string Path(const std::string& name) const { return m_folder.PathOf(name); }

    // Plays records through a writer (or appender) into the file and closes it.
    template <typename Render>
    void Store(Render& render, const std::vector<Bytes>& records, CollectRender* after = nullptr)
    {
        ScriptSource source;
        source.AddRender(&render);
        if (after != nullptr) {
            source.AddRender(after);
            after->Init();
        }
        source.DeliverAll(records);
        render.Close();
        source.RemoveRender(&render);
        if (after != nullptr)
            source.RemoveRender(after);
    }

    Bytes Write(const std::vector<Bytes>& records, const SRecordingLimits& limits = {})
    {
        CFileWriter writer(Path("out.qvx"), limits);
        EXPECT_EQ(writer.Init(), 1);
        Store(writer, records);
        return ReadBytes(Path("out.qvx"));
    }

    CTempTree m_folder;
};

// Reads a file's records one by one up to its index, as a foreign reader
// would: the chain must end exactly at the index record.
std::vector<Bytes> ChainToIndex(const Bytes& file)
{
    std::vector<Bytes> records;
    const std::uint32_t indexAt = ReadLe32(file.data(), file.size() - 8);
    std::size_t at = 0;
    while (at < indexAt) {
        const CRecordView view(std::span<const std::uint8_t>(file).subspan(at));
        EXPECT_TRUE(view.IsValid()) << "at " << at;
        if (!view.IsValid())
            break;
        records.emplace_back(view.Bytes().begin(), view.Bytes().end());
        at += view.Length();
    }
    EXPECT_EQ(at, indexAt);
    return records;
}

TEST_F(RecordingFileTest, WriterStoresRebasedRecordsAndClosesWithIndexAndTrailer)
{
    struct Case
    {
        const char* name;
        std::vector<Bytes> received;
        std::vector<Bytes> stored; // the data part; the rest follows from it
    };
    const std::vector<Case> cases = {
        {"closing mark after a last frame of changes",
         {KeyFrame(1000), Bitmap(1000, 1), FrameEnd(1000), NoChange(1100), Bitmap(1200, 2), FrameEnd(1200)},
         {KeyFrame(0), Bitmap(0, 1), FrameEnd(0), Bitmap(200, 2), FrameEnd(200)}},
        {"no closing mark when the last frame starts with a key frame",
         {KeyFrame(1000), Bitmap(1000, 1), FrameEnd(1000), KeyFrame(1300), Bitmap(1300, 2)},
         {KeyFrame(0), Bitmap(0, 1), FrameEnd(0), KeyFrame(300), Bitmap(300, 2)}},
        {"two key frames with the same time: the later one is indexed",
         {KeyFrame(500), Bitmap(500, 1), KeyFrame(500), Bitmap(500, 2), FrameEnd(500), Bitmap(900, 3)},
         {KeyFrame(0), Bitmap(0, 1), KeyFrame(0), Bitmap(0, 2), FrameEnd(0), Bitmap(400, 3)}},
        {"time 0 keeps the base open: the first later time becomes it",
         {KeyFrame(0), Bitmap(0, 1), FrameEnd(0), Bitmap(200, 2), FrameEnd(200), NoChange(250), Bitmap(300, 3)},
         {KeyFrame(0), Bitmap(0, 1), FrameEnd(0), Bitmap(0, 2), FrameEnd(0), Bitmap(100, 3)}},
        {"no record: an empty file", {}, {}},
        {"only no-change records: an empty file", {NoChange(0), NoChange(100)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = Write(c.received);
        if (c.stored.empty()) {
            EXPECT_TRUE(file.empty());
            continue;
        }
        EXPECT_EQ(file, RecordingFile(c.stored));
    }
}

TEST_F(RecordingFileTest, WriterRebasesTheSharedRecordForLaterRenders)
{
    CFileWriter writer(Path("shared.qvx"));
    ASSERT_EQ(writer.Init(), 1);
    CollectRender after;
    Store(writer, {KeyFrame(5000), Bitmap(5000), FrameEnd(5000), Bitmap(5400)}, &after);
    const auto seen = after.Records();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(TimeOf(seen[0]), 0u);
    EXPECT_EQ(TimeOf(seen[3]), 400u);
}

TEST_F(RecordingFileTest, WriterInitFailsForAnOpenFileOrAnUncreatableOne)
{
    CFileWriter writer(Path("twice.qvx"));
    EXPECT_EQ(writer.Init(), 1);
    EXPECT_EQ(writer.Init(), 0);
    writer.Close();
    CFileWriter nowhere(Path("missing-folder/x.qvx"));
    EXPECT_EQ(nowhere.Init(), 0);
    ScriptSource source;
    source.AddRender(&nowhere);
    source.DeliverRecord(KeyFrame(1));
    source.RemoveRender(&nowhere);
    EXPECT_EQ(nowhere.Receive(nullptr), -1);
}

TEST_F(RecordingFileTest, IndexIsFoundOnlyInSoundFiles)
{
    const Bytes good = RecordingFile({KeyFrame(0), Bitmap(0), FrameEnd(0), KeyFrame(400), Bitmap(700)});
    const std::uint32_t indexAt = ReadLe32(good.data(), good.size() - 8);
    const auto withU32 = [&](std::size_t at, std::uint32_t value) {
        Bytes bytes = good;
        WriteLe32(bytes.data(), at, value);
        return bytes;
    };
    struct Case
    {
        const char* name;
        Bytes file;
        bool found;
    };
    const std::vector<Case> cases = {
        {"sound file", good, true},
        {"trailer past the end", withU32(good.size() - 8, static_cast<std::uint32_t>(good.size() + 100)), false},
        {"trailer inside the trailer", withU32(good.size() - 8, static_cast<std::uint32_t>(good.size() - 8)), false},
        {"bad marker", withU32(indexAt, 0x00050002), false},
        {"index length above 196,608", withU32(indexAt + 8, RECORDING_MAX_RECORD + 8), false},
        {"index record cut short", Bytes(good.begin(), good.end() - 12), false},
        {"more entries than the record holds", withU32(indexAt + 32, 1000), false},
        {"a record other than the index", withU32(good.size() - 8, 0), false},
        {"shorter than a trailer", Bytes(good.begin(), good.begin() + 6), false},
        {"empty", Bytes(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(Path("index.qvx"), c.file);
        std::FILE* file = std::fopen(Path("index.qvx").c_str(), "rb");
        ASSERT_NE(file, nullptr);
        SRecordingIndex index;
        EXPECT_EQ(ReadRecordingIndex(file, index), c.found);
        std::fclose(file);
        if (c.found) {
            EXPECT_EQ(index.durationMs, 700u);
            EXPECT_EQ(index.offset, indexAt);
            ASSERT_EQ(index.entries.size(), 3u);
            EXPECT_EQ(index.entries.at(0), 0u);
            EXPECT_EQ(index.entries.at(400), KeyFrame(0).size() * 2 + Bitmap(0).size());
            EXPECT_EQ(index.entries.at(700), indexAt - RECORD_HEADER_SIZE);
        }
    }
}

TEST_F(RecordingFileTest, LongIndexIsThinnedToFirstLastAndEvenlySpacedEntries)
{
    std::vector<Bytes> records;
    for (std::uint32_t i = 0; i < 12; ++i) {
        records.push_back(KeyFrame(1 + i * 100));
        records.push_back(Bitmap(1 + i * 100, static_cast<std::uint8_t>(i)));
    }
    SRecordingLimits limits;
    limits.maxIndexEntries = 5;
    const Bytes file = Write(records, limits);

    // Rebased to 0 .. 1100; the last time is a key frame's, so no mark.
    std::vector<Bytes> stored;
    for (const Bytes& record : records)
        stored.push_back(WithTime(record, TimeOf(record) - 1));
    const Bytes data = Concatenate(stored);
    const std::uint32_t step = static_cast<std::uint32_t>(KeyFrame(0).size() + Bitmap(0).size());
    std::vector<IndexEntry> kept;
    for (std::uint32_t i : {0u, 3u, 6u, 8u, 11u})
        kept.push_back({i * 100, i * step});
    Bytes expected = data;
    const Bytes tail = IndexAndTrailer(1100, kept, static_cast<std::uint32_t>(data.size()));
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(file, expected);
}

TEST_F(RecordingFileTest, FileSizeLimitStopsStoringAndKeepsTheIndexValid)
{
    SRecordingLimits limits;
    limits.maxIndexEntries = 4;
    const std::uint64_t closingRoom = 28 + 44 + 8 * 4 + 8;
    // Room for five header-only records and the closing records: the bitmap
    // does not fit, and the key frame after it, which would, is not stored.
    limits.maxFileBytes = closingRoom + 5 * 28;
    const Bytes file =
        Write({KeyFrame(10), FrameEnd(10), KeyFrame(20), FrameEnd(20), Bitmap(30), KeyFrame(40)}, limits);
    EXPECT_LE(file.size(), limits.maxFileBytes);
    EXPECT_EQ(file, RecordingFile({KeyFrame(0), FrameEnd(0), KeyFrame(10), FrameEnd(10)}));
}

TEST_F(RecordingFileTest, WriteFailureLeavesAFileWhoseIndexPointsOnlyAtWrittenRecords)
{
    // The process's file size limit makes the real write fail part-way
    // through the third key frame.
    const std::uint32_t limit = static_cast<std::uint32_t>(2 * KeyFrame(0).size() + 2 * Bitmap(0).size() + 20);
    CFileWriter writer(Path("full.qvx"));
    ASSERT_EQ(writer.Init(), 1);
    ScriptSource source;
    source.AddRender(&writer);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit lowered = saved;
    lowered.rlim_cur = limit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lowered), 0);
    source.DeliverAll({KeyFrame(100), Bitmap(100, 1), KeyFrame(200), Bitmap(200, 2), KeyFrame(300), Bitmap(300, 3)});
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, previousHandler);
    source.DeliverRecord(Bitmap(400, 4)); // nothing more after a failure
    writer.Close();
    source.RemoveRender(&writer);

    const Bytes file = ReadBytes(Path("full.qvx"));
    EXPECT_EQ(file, RecordingFile({KeyFrame(0), Bitmap(0, 1), KeyFrame(100), Bitmap(100, 2)}));
    // The last stored time is a key frame's: no closing mark.
    EXPECT_EQ(ChainToIndex(file).size(), 4u);
}

// -- The appender -------------------------------------------------------------

class AppenderTest : public RecordingFileTest
{
protected:
    void SetUp() override
    {
        RecordingFileTest::SetUp();
        m_old = {KeyFrame(0), Bitmap(0, 1), FrameEnd(0), Bitmap(500, 2), FrameEnd(500)};
        m_oldFile = RecordingFile(m_old);
        WriteBytes(Path("old.qvx"), m_oldFile);
    }

    std::vector<Bytes> m_old;
    Bytes m_oldFile;
};

TEST_F(AppenderTest, NewRecordsContinueAfterTheOldDurationWithOneIndex)
{
    CFileAppender appender(Path("old.qvx"));
    ASSERT_EQ(appender.Init(), 1);
    CollectRender after;
    Store(appender, {KeyFrame(0), Bitmap(0, 3), FrameEnd(0), NoChange(100), Bitmap(300, 4), FrameEnd(300)}, &after);

    const Bytes oldData = Concatenate(m_old);
    const std::vector<Bytes> added = {KeyFrame(500), Bitmap(500, 3), FrameEnd(500), Bitmap(800, 4), FrameEnd(800)};
    Bytes expected = oldData;
    const Bytes newData = Concatenate(added);
    expected.insert(expected.end(), newData.begin(), newData.end());
    const Bytes mark = ClosingMark(800);
    expected.insert(expected.end(), mark.begin(), mark.end());
    const auto dataEnd = static_cast<std::uint32_t>(oldData.size());
    // The old key frame keeps its offset; the new key frame at 500 takes the
    // place of the old closing mark and of its entry.
    const Bytes tail =
        IndexAndTrailer(800, {{0, 0}, {500, dataEnd}, {800, dataEnd + static_cast<std::uint32_t>(newData.size())}},
                        dataEnd + static_cast<std::uint32_t>(newData.size() + mark.size()));
    expected.insert(expected.end(), tail.begin(), tail.end());
    const Bytes file = ReadBytes(Path("old.qvx"));
    EXPECT_EQ(file, expected);

    // Exactly one closing mark: the last record before the index.
    const auto chain = ChainToIndex(file);
    int marks = 0;
    for (const Bytes& record : chain)
        marks += record.size() == RECORD_HEADER_SIZE && TypeOf(record) == 4 && ReadLe32(record.data(), 24) == 0;
    EXPECT_EQ(marks, 1);
    // Renders after the appender see the shifted times.
    ASSERT_FALSE(after.Records().empty());
    EXPECT_EQ(TimeOf(after.Records().front()), 500u);
}

TEST_F(AppenderTest, ClosedWithoutNewRecordsKeepsTheOldRecording)
{
    CFileAppender appender(Path("old.qvx"));
    ASSERT_EQ(appender.Init(), 1);
    appender.Close();
    EXPECT_EQ(ReadBytes(Path("old.qvx")), m_oldFile);
}

TEST_F(AppenderTest, OldClosingMarksEntryGoesWithTheMark)
{
    // A new part that does not start with a key frame: no index entry may
    // name its first record.
    CFileAppender appender(Path("old.qvx"));
    ASSERT_EQ(appender.Init(), 1);
    Store(appender, {Bitmap(0, 7), FrameEnd(0)});
    std::vector<Bytes> whole = m_old;
    whole.push_back(Bitmap(500, 7));
    whole.push_back(FrameEnd(500));
    EXPECT_EQ(ReadBytes(Path("old.qvx")), RecordingFile(whole));
}

TEST_F(AppenderTest, FileEndingInAKeyFrameKeepsAllItsBytes)
{
    const std::vector<Bytes> old = {KeyFrame(0), Bitmap(0), KeyFrame(300)};
    WriteBytes(Path("keyed.qvx"), RecordingFile(old));
    CFileAppender appender(Path("keyed.qvx"));
    ASSERT_EQ(appender.Init(), 1);
    Store(appender, {Bitmap(0, 5)});
    EXPECT_EQ(ReadBytes(Path("keyed.qvx")), RecordingFile({KeyFrame(0), Bitmap(0), KeyFrame(300), Bitmap(300, 5)}));
}

TEST_F(AppenderTest, FailedTakeOverLeavesTheOldFileAsItWas)
{
    FakeOwner owner;
    struct Case
    {
        const char* name;
        Bytes file;
    };
    Bytes badTrailer = m_oldFile;
    WriteLe32(badTrailer.data(), badTrailer.size() - 8, 3);
    Bytes bigIndex = m_oldFile;
    WriteLe32(bigIndex.data(), ReadLe32(bigIndex.data(), bigIndex.size() - 8) + 8, RECORDING_MAX_RECORD + 1);
    const std::vector<Case> cases = {
        {"trailer pointing into a record", badTrailer},
        {"index too long", bigIndex},
        {"cut short", Bytes(m_oldFile.begin(), m_oldFile.end() - 5)},
        {"empty", Bytes()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(Path("bad.qvx"), c.file);
        CFileAppender appender(Path("bad.qvx"));
        appender.SetOwner(&owner);
        owner.SetLastError("");
        EXPECT_EQ(appender.Init(), 0);
        EXPECT_EQ(owner.LastError(), "初始化关键帧失败");
        EXPECT_EQ(appender.Receive(nullptr), -1);
        appender.Close();
        EXPECT_EQ(ReadBytes(Path("bad.qvx")), c.file);
    }
    CFileAppender missing(Path("missing.qvx"));
    missing.SetOwner(&owner);
    EXPECT_EQ(missing.Init(), 0);
    EXPECT_EQ(owner.LastError(), "初始化关键帧失败");
    missing.Close();
    EXPECT_FALSE(std::filesystem::exists(Path("missing.qvx")));
    EXPECT_FALSE(std::filesystem::exists(Path("temp.qvx")));
}

} // namespace
