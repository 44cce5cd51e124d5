#include "publishing/BlockRecord.h"

#include <gtest/gtest.h>

namespace {

BlockRecord SampleRecord(std::uint8_t seed, std::uint32_t length)
{
    BlockRecord record;
    for (std::size_t i = 0; i < record.digest.size(); ++i)
        record.digest[i] = static_cast<std::uint8_t>(seed + i);
    for (std::size_t i = 0; i < record.id.size(); ++i)
        record.id[i] = static_cast<std::uint8_t>(0xA0 + seed + i);
    record.length = length;
    return record;
}

TEST(BlockRecordTest, ReadsWholeRecordsAndIgnoresAShortTail)
{
    const std::string first = SerializeBlockRecord(SampleRecord(1, 524288));
    const std::string second = SerializeBlockRecord(SampleRecord(7, 0x01020304));
    ASSERT_EQ(first.size(), BLOCK_RECORD_BYTES);
    // The length is big-endian.
    EXPECT_EQ(second.substr(36), std::string("\x01\x02\x03\x04", 4));

    struct Case
    {
        std::string body;
        std::size_t records;
    };
    const Case cases[] = {
        {"", 0},
        {first.substr(0, 39), 0},
        {first, 1},
        {first + second.substr(0, 39), 1}, // 79 bytes
        {first + second, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseBlockRecords(c.body).size(), c.records) << c.body.size() << " bytes";

    auto records = ParseBlockRecords(first + second);
    EXPECT_EQ(records[0].digest, SampleRecord(1, 0).digest);
    EXPECT_EQ(records[0].id, SampleRecord(1, 0).id);
    EXPECT_EQ(records[0].length, 524288u);
    EXPECT_EQ(records[1].length, 0x01020304u);
}

TEST(BlockRecordTest, BlockListEntriesAreDigestThenId)
{
    BlockRecord a = SampleRecord(3, 10);
    BlockRecord b = SampleRecord(9, 20);
    std::string list;
    AppendBlockListEntry(list, a.digest, a.id);
    AppendBlockListEntry(list, b.digest, b.id);
    ASSERT_EQ(list.size(), 2 * BLOCK_LIST_ENTRY_BYTES);
    EXPECT_EQ(list.substr(36, 20), std::string(reinterpret_cast<const char*>(b.digest.data()), 20));
    EXPECT_EQ(list.substr(56, 16), std::string(reinterpret_cast<const char*>(b.id.data()), 16));
}

} // namespace
