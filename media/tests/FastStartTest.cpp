#include "media/FastStart.h"

#include "media/tests/MediaProbe.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Be32(std::uint64_t value)
{
    std::string bytes(4, '\0');
    for (int i = 3; i >= 0; --i, value >>= 8)
        bytes[i] = static_cast<char>(value & 0xFF);
    return bytes;
}

std::string Be64(std::uint64_t value)
{
    return Be32(value >> 32) + Be32(value & 0xFFFFFFFFu);
}

std::string Atom(const std::string& type, const std::string& payload)
{
    return Be32(8 + payload.size()) + type + payload;
}

std::string LargeAtom(const std::string& type, const std::string& payload)
{
    return Be32(1) + type + Be64(16 + payload.size()) + payload;
}

std::string Stco(const std::vector<std::uint64_t>& offsets, std::uint64_t declaredCount)
{
    std::string payload = Be32(0) + Be32(declaredCount);
    for (std::uint64_t offset : offsets)
        payload += Be32(offset);
    return Atom("stco", payload);
}

std::string Stco(const std::vector<std::uint64_t>& offsets)
{
    return Stco(offsets, offsets.size());
}

std::string Co64(const std::vector<std::uint64_t>& offsets)
{
    std::string payload = Be32(0) + Be32(offsets.size());
    for (std::uint64_t offset : offsets)
        payload += Be64(offset);
    return Atom("co64", payload);
}

// A moov with the chunk table where a real file has it.
std::string Moov(const std::string& chunkTable)
{
    return Atom("moov", Atom("mvhd", std::string(20, '\x01')) +
                            Atom("trak", Atom("mdia", Atom("minf", Atom("stbl", chunkTable)))));
}

const std::string FTYP = Atom("ftyp", "isom" + Be32(512) + "isomiso2avc1mp41");
const std::string FREE = Atom("free", "");
const std::string MDAT = Atom("mdat", std::string(64, '\x7F'));

class FastStartTest : public ::testing::Test
{
protected:
    std::string In() const { return m_tree.PathOf("in.mp4"); }
    std::string Out() const { return m_tree.PathOf("out.mp4"); }
    void WriteInput(const std::string& bytes) const { m_tree.WriteFile("in.mp4", bytes); }

    CTempTree m_tree;
};

TEST_F(FastStartTest, MovesTheIndexInFrontAndShiftsEveryChunkOffset)
{
    struct Case
    {
        const char* name;
        std::string mdat;
        std::string (*table)(std::uint64_t shift, bool patched);
    };
    // The chunk offsets point into mdat; after the move they grow by the moov size.
    const Case cases[] = {
        {"stco", MDAT,
         [](std::uint64_t shift, bool patched) {
             const std::uint64_t add = patched ? shift : 0;
             return Stco({48 + add, 80 + add, 0xFFFF0000u - 0x1000 + add});
         }},
        {"co64 past 4 GiB", MDAT,
         [](std::uint64_t shift, bool patched) {
             const std::uint64_t add = patched ? shift : 0;
             return Co64({48 + add, 0x1'0000'0000ull + add});
         }},
        {"64-bit mdat size", LargeAtom("mdat", std::string(40, '\x55')),
         [](std::uint64_t shift, bool patched) { return Stco({56 + (patched ? shift : 0)}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t moovSize = Moov(c.table(0, false)).size();
        WriteInput(FTYP + FREE + c.mdat + Moov(c.table(moovSize, false)));

        ASSERT_EQ(fast_start(Out(), In()), 0);

        EXPECT_EQ(ReadFileText(Out()), FTYP + Moov(c.table(moovSize, true)) + FREE + c.mdat);
        fs::remove(Out());
    }
}

TEST_F(FastStartTest, OnlyAFileTypeAtTheStartGoesInFrontAndNoBytesAreLost)
{
    // A file type atom anywhere else stays with the data around it; the
    // data before it must not be dropped while the offsets still move.
    const auto moov = [](std::uint64_t add) { return Moov(Stco({8 + add, 40 + add})); };
    const std::uint64_t shift = moov(0).size();
    const struct
    {
        const char* name;
        std::string input;
        std::string output;
    } cases[] = {
        {"file type after the data", MDAT + FTYP + moov(0), moov(shift) + MDAT + FTYP},
        {"a second file type after the data", FTYP + MDAT + FTYP + moov(0), FTYP + moov(shift) + MDAT + FTYP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteInput(c.input);
        ASSERT_EQ(fast_start(Out(), In()), 0);
        EXPECT_EQ(ReadFileText(Out()), c.output);
        fs::remove(Out());
    }
}

TEST_F(FastStartTest, LeavesFilesWithoutATrailingIndexAlone)
{
    const std::string cases[] = {
        FTYP + Moov(Stco({100})) + FREE + MDAT,               // index already in front
        FTYP + MDAT + Atom("abcd", "xx") + Moov(Stco({100})), // walk ends at an unknown atom
        FTYP + MDAT + Moov(Stco({100})) + Be32(4) + "junk",   // atom smaller than its header
    };
    for (const std::string& bytes : cases) {
        WriteInput(bytes);
        EXPECT_EQ(fast_start(Out(), In()), 1);
        EXPECT_FALSE(fs::exists(Out()));
        EXPECT_EQ(ReadFileText(In()), bytes);
    }
}

TEST_F(FastStartTest, FailsWithoutOutputOnBrokenOrUnsupportedIndexes)
{
    const std::string moov = Moov(Stco({100}));
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"compressed moov", FTYP + MDAT + Atom("moov", Atom("cmov", std::string(16, '\0')))},
        {"compressed moov with a 64-bit size", FTYP + MDAT + LargeAtom("moov", Atom("cmov", std::string(16, '\0')))},
        {"stco count past its atom", FTYP + MDAT + Moov(Stco({100, 200}, 3))},
        {"stco size past the moov", FTYP + MDAT + Atom("moov", Be32(400) + "stco" + Be32(0) + Be32(0))},
        {"32-bit chunk offset overflow", FTYP + MDAT + Moov(Stco({0xFFFFFFF0u}))},
        {"moov cut short", FTYP + MDAT + moov.substr(0, moov.size() - 10)},
        {"moov smaller than its header", FTYP + MDAT + Be32(4) + "moov"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteInput(c.bytes);
        EXPECT_EQ(fast_start(Out(), In()), -1);
        EXPECT_FALSE(fs::exists(Out()));
    }
}

TEST_F(FastStartTest, RefusesEmptyAndIdenticalPaths)
{
    WriteInput(FTYP + MDAT + Moov(Stco({48})));
    EXPECT_EQ(fast_start("", In()), -1);
    EXPECT_EQ(fast_start(Out(), ""), -1);
    EXPECT_EQ(fast_start(In(), In()), -1);
    EXPECT_EQ(fast_start(Out(), m_tree.PathOf("missing.mp4")), -1);
    EXPECT_FALSE(fs::exists(Out()));
}

TEST_F(FastStartTest, RealMp4KeepsEveryDecodedFrame)
{
    ProgramResult made =
        RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=5",
                    "-frames:v", "15", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-y", In()},
                   true);
    ASSERT_EQ(made.exitCode, 0) << made.output;
    ASSERT_EQ(TopLevelAtoms(In()).back(), "moov");
    const std::string framesBefore = FrameMd5s(In());
    ASSERT_FALSE(framesBefore.empty());

    ASSERT_EQ(fast_start(Out(), In()), 0);

    EXPECT_EQ(TopLevelAtoms(Out()), (std::vector<std::string>{"ftyp", "moov", "free", "mdat"}));
    EXPECT_EQ(FrameMd5s(Out()), framesBefore);
    EXPECT_EQ(DecodeErrors(Out()), "");
    EXPECT_EQ(fs::file_size(Out()), fs::file_size(In()));
}

} // namespace
