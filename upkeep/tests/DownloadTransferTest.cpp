#include "upkeep/DownloadTransfer.h"

#include <gtest/gtest.h>

namespace {

TEST(DownloadTransferTest, TheFileIsNamedAfterTheLastPathComponentOrSetup)
{
    const struct
    {
        const char* url;
        const char* name;
    } cases[] = {
        {"https://example.org/d/TavroSetup.run", "TavroSetup.run"},
        {"https://example.org/TavroSetup.run?v=2#top", "TavroSetup.run"},
        {"https://example.org/a/b/c.tar.gz#x", "c.tar.gz"},
        {"https://example.org/d/", "setup"}, // a folder, even though "d" would be a safe name
        {"https://example.org/", "setup"},
        {"https://example.org", "setup"},
        {"https://example.org?file=x.run", "setup"},
        {"https://example.org/d/..", "setup"},
        {"https://example.org/d/a\\b.run", "setup"},
        {"example.org/plain.run", "plain.run"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CDownloadTransfer::FileNameOf(c.url), c.name) << c.url;
}

} // namespace
