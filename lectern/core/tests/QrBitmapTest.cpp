#include "lectern/core/QrBitmap.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

class QrBitmapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("qr-test-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
        m_path = (m_folder / "qrcode.bmp").string();
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::vector<std::uint8_t> ReadBitmap() const
    {
        std::ifstream in(m_path, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

    fs::path m_folder;
    std::string m_path;
};

std::uint32_t Le32(const std::vector<std::uint8_t>& bytes, size_t offset)
{
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
           static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

std::uint16_t Le16(const std::vector<std::uint8_t>& bytes, size_t offset)
{
    return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

TEST_F(QrBitmapTest, PicksTheSmallestVersionAndWritesAnExactHeader)
{
    struct Case
    {
        size_t textBytes;
        int modules;
    };
    // Byte capacities of error-correction level H: 7, 14, 24, 34.
    const Case cases[] = {{1, 21}, {7, 21}, {8, 25}, {14, 25}, {15, 29}, {24, 29}, {25, 33}, {34, 33}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.textBytes);
        ASSERT_EQ(WriteQrBitmap(m_path, std::string(c.textBytes, 'a')), 0);
        std::vector<std::uint8_t> bmp = ReadBitmap();
        const std::uint32_t side = 4u * static_cast<std::uint32_t>(c.modules);
        const std::uint32_t pixelBytes = 48u * c.modules * c.modules;
        ASSERT_EQ(bmp.size(), 54u + pixelBytes);

        EXPECT_EQ(bmp[0], 'B');
        EXPECT_EQ(bmp[1], 'M');
        EXPECT_EQ(Le32(bmp, 2), 54u + pixelBytes);
        EXPECT_EQ(Le32(bmp, 6), 0u);
        EXPECT_EQ(Le32(bmp, 10), 54u);
        EXPECT_EQ(Le32(bmp, 14), 40u);
        EXPECT_EQ(Le32(bmp, 18), side);
        EXPECT_EQ(static_cast<std::int32_t>(Le32(bmp, 22)), -static_cast<std::int32_t>(side));
        EXPECT_EQ(Le16(bmp, 26), 1u);
        EXPECT_EQ(Le16(bmp, 28), 24u);
        for (size_t offset = 30; offset < 54; offset += 4)
            EXPECT_EQ(Le32(bmp, offset), 0u) << offset;
    }
}

TEST_F(QrBitmapTest, DrawsUniformFourPixelModulesWithTheFinderAtTheTopLeft)
{
    ASSERT_EQ(WriteQrBitmap(m_path, "http://t.cn/RZxY9ab"), 0);
    std::vector<std::uint8_t> bmp = ReadBitmap();
    const int side = static_cast<int>(Le32(bmp, 18));
    ASSERT_EQ(side, 116);
    auto pixel = [&](int x, int y) {
        size_t at = 54 + (static_cast<size_t>(y) * side + x) * 3;
        EXPECT_EQ(bmp[at], bmp[at + 1]);
        EXPECT_EQ(bmp[at], bmp[at + 2]);
        return bmp[at];
    };

    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            std::uint8_t value = pixel(x, y);
            ASSERT_TRUE(value == 0 || value == 255) << x << "," << y;
            ASSERT_EQ(value, pixel(x - x % 4, y - y % 4)) << "module not uniform at " << x << "," << y;
        }
    }
    // Row 0 of the finder pattern is seven dark modules, then the light separator.
    for (int x = 0; x < 28; ++x)
        EXPECT_EQ(pixel(x, 0), 0) << x;
    for (int x = 28; x < 32; ++x)
        EXPECT_EQ(pixel(x, 0), 255) << x;
    // The finder's light ring and dark core.
    EXPECT_EQ(pixel(4, 4), 255);
    EXPECT_EQ(pixel(8, 8), 0);
    // The top-right finder mirrors it.
    EXPECT_EQ(pixel(side - 1, 0), 0);
    EXPECT_EQ(pixel(side - 29, 0), 255);
}

TEST_F(QrBitmapTest, FailsWithoutLeavingAFile)
{
    EXPECT_EQ(WriteQrBitmap(m_path, ""), -1);
    EXPECT_FALSE(fs::exists(m_path));

    EXPECT_EQ(WriteQrBitmap(m_path, std::string(4000, 'x')), -1) << "too long for any version";
    EXPECT_FALSE(fs::exists(m_path));

    EXPECT_EQ(WriteQrBitmap((m_folder / "missing" / "qrcode.bmp").string(), "abc"), -1);
}

TEST_F(QrBitmapTest, ShortWriteRemovesThePartialFile)
{
    // A file size limit below the picture's size makes the writes fail, as a
    // full disk would.
    pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit
        {
            1000, 1000
        };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(WriteQrBitmap(m_path, "http://t.cn/RZxY9ab") == -1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(fs::exists(m_path));
}

} // namespace
