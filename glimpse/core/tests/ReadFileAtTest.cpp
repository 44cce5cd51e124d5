#include "glimpse/core/ReadFileAt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};

TEST(ReadFileAtTest, CopiesExactlyTheRequestedBytesOrFails)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::tmpfile());
    ASSERT_TRUE(file);
    std::vector<std::uint8_t> content(100);
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<std::uint8_t>(i + 1);
    ASSERT_EQ(std::fwrite(content.data(), 1, content.size(), file.get()), content.size());

    struct Case
    {
        const char* name;
        std::int64_t position;
        std::int64_t count;
        int result;
        std::size_t copied; // bytes of the file from position that land in the buffer
    } cases[] = {
        {"whole file", 0, 100, 0, 100},  {"from the middle: the first byte is data", 10, 5, 0, 5},
        {"the last byte", 99, 1, 0, 1},  {"nothing, at a valid position", 50, 0, 0, 0},
        {"at the end", 100, 1, 1, 0},    {"after the end", 500, 1, 1, 0},
        {"short read", 95, 10, 1, 5},    {"negative position", -1, 1, 1, 0},
        {"negative count", 0, -1, 1, 0},
    };
    testing::internal::CaptureStdout();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> buffer(128, 0xEE);
        EXPECT_EQ(ReadFileAt(buffer.data(), file.get(), c.position, c.count), c.result);
        for (std::size_t i = 0; i < c.copied; ++i)
            ASSERT_EQ(buffer[i], content[c.position + i]) << "byte " << i;
        EXPECT_EQ(buffer[c.copied], 0xEE) << "nothing written past the data";
    }
    std::vector<std::uint8_t> buffer(4);
    EXPECT_EQ(ReadFileAt(nullptr, file.get(), 0, 4), 1);
    EXPECT_EQ(ReadFileAt(buffer.data(), nullptr, 0, 4), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "messages go to the diagnostic log, not stdout";
}

} // namespace
