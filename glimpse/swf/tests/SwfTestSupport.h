#pragma once

// Shared helpers of the SWF writer tests: a fixture with a fresh id counter
// and a temporary folder, and the write-then-read-back step that checks every
// written movie with the independent reader.

#include "glimpse/swf/tests/SwfTestReader.h"

#include "glimpse/swf/SwfBuffer.h"
#include "glimpse/swf/SwfCharacterId.h"
#include "glimpse/swf/SwfMovie.h"
#include "glimpse/swf/SwfTag.h"

#include "tests/support/TempTree.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace swftest {

inline std::vector<uint8_t> TagBytes(const SwfTag& tag)
{
    SwfBuffer out;
    tag.Write(out);
    return out.ToBytes();
}

// The tags of a parsed movie split at each ShowFrame (the ShowFrame itself
// left out); tags after the last ShowFrame, End included, are dropped.
inline std::vector<std::vector<Tag>> FramesOf(const Movie& movie)
{
    std::vector<std::vector<Tag>> frames(1);
    for (const Tag& tag : movie.tags) {
        if (tag.code == 1)
            frames.emplace_back();
        else
            frames.back().push_back(tag);
    }
    frames.pop_back();
    return frames;
}

inline std::vector<uint16_t> CodesOf(const std::vector<Tag>& tags)
{
    std::vector<uint16_t> codes;
    for (const Tag& tag : tags)
        codes.push_back(tag.code);
    return codes;
}

class SwfTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetCharacterIds(); }

    // Writes the movie to a file in the temporary folder, reads it back with
    // the test reader and checks its structure.
    Movie WriteAndRead(SwfMovie& movie, const std::string& name = "movie.swf")
    {
        std::string path = m_tree.PathOf(name);
        movie.Write(path);
        m_lastBytes = ReadBytes(path);
        std::string error;
        auto parsed = ParseMovie(m_lastBytes, error);
        EXPECT_TRUE(parsed.has_value()) << error;
        if (!parsed)
            return {};
        for (const std::string& problem : CheckMovie(*parsed))
            ADD_FAILURE() << problem;
        ExpectSwfParserAccepts(path);
        return *parsed;
    }

    // A second, outside reader: Debian's SWF parser walks every object of the
    // file and fails on anything it cannot read.
    static void ExpectSwfParserAccepts(const std::string& path)
    {
        std::string output;
        int status = RunProgram({"/usr/bin/python3", "-m", "yaswfp.swfparser", "-e", path}, &output);
        EXPECT_EQ(status, 0) << output;
        EXPECT_EQ(output.find("Traceback"), std::string::npos) << output;
    }

    CTempTree m_tree;
    std::vector<uint8_t> m_lastBytes;
};

} // namespace swftest
