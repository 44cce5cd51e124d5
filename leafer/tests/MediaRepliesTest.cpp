#include "leafer/server/MediaReplies.h"

#include <gtest/gtest.h>

namespace {

const std::string LOCAL = "<LocalVideo-filename>v.mp4</LocalVideo-filename>";
const std::string REMOTE_FILLED = "<RemoteVideo-filename>v.mp4</RemoteVideo-filename>";

TEST(MediaRepliesTest, RewritesTheFirstQualifyingBlockOnly)
{
    struct Case
    {
        const char* name;
        std::string input;
        std::string expected;
    };
    const std::string pad(1024, ' ');
    const std::string splitLocal = std::string(1024 - 10, ' ') + LOCAL + "<RemoteVideo-filename/>";
    const std::string withNul = LOCAL + std::string(1, '\0') + "<RemoteVideo-filename/>";
    const Case cases[] = {
        {"empty remote element", "<m>" + LOCAL + "<RemoteVideo-filename/></m>", "<m>" + LOCAL + REMOTE_FILLED + "</m>"},
        {"remote pair before local", "<m><RemoteVideo-filename>http://x/v.mp4</RemoteVideo-filename>" + LOCAL + "</m>",
         "<m>" + REMOTE_FILLED + LOCAL + "</m>"},
        {"no local pair", "<m><RemoteVideo-filename/></m>", "<m><RemoteVideo-filename/></m>"},
        {"no remote element", "<m>" + LOCAL + "</m>", "<m>" + LOCAL + "</m>"},
        {"markers split at byte 1024", splitLocal, splitLocal},
        {"qualifying second block", pad + LOCAL + "<RemoteVideo-filename/>", pad + LOCAL + REMOTE_FILLED},
        {"only the first block is rewritten",
         LOCAL + "<RemoteVideo-filename/>" + std::string(1024 - LOCAL.size() - 23, ' ') + LOCAL +
             "<RemoteVideo-filename/>",
         LOCAL + REMOTE_FILLED + std::string(1024 - LOCAL.size() - 23, ' ') + LOCAL + "<RemoteVideo-filename/>"},
        {"marker after a NUL is not seen", withNul, withNul},
        {"empty file", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, CMediaReplies::RewriteMediaXml(c.input)) << c.name;
}

TEST(MediaRepliesTest, MediaDocumentsNameTheLocalFile)
{
    EXPECT_EQ("<ASX version=\"3.0\">\r\n<ENTRY>\r\n<REF HREF=\"/c/a &amp; &quot;b&quot; &lt;c&gt;.wmv\"/>\r\n"
              "</ENTRY>\r\n</ASX>",
              CMediaReplies::AsxDocument("/c/a & \"b\" <c>.wmv"));
    EXPECT_EQ("File:///c/talk.rm", CMediaReplies::RealAudioDocument("/c/talk.rm"));
    EXPECT_EQ("File:///c/a%0Ab.rm", CMediaReplies::RealAudioDocument("/c/a\nb.rm"));
}

} // namespace
