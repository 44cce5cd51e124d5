#include "tools/skindemo/SkinDemoOptions.h"

#include <gtest/gtest.h>

namespace {

TEST(SkinDemoOptionsTest, ReadsTheDemoAndTheMessageBoxCommandLines)
{
    const auto demo = CSkinDemoOptions::Parse({"--screenshot", "/tmp/a.png", "--program-folder", "/opt/x"});
    ASSERT_TRUE(demo.has_value());
    EXPECT_FALSE(demo->messageBox);
    EXPECT_EQ(demo->screenshot, "/tmp/a.png");
    EXPECT_EQ(demo->programFolder, "/opt/x");

    const auto box = CSkinDemoOptions::Parse({"--message-box", "1", "-1", "提示", "第一行<LineBreak/>第二行", "--size",
                                              "434x215", "--ok", "是的", "--cancel", "不"});
    ASSERT_TRUE(box.has_value());
    EXPECT_TRUE(box->messageBox);
    EXPECT_EQ(box->layout, 1);
    EXPECT_EQ(box->icon, -1);
    EXPECT_EQ(box->caption, "提示");
    EXPECT_EQ(box->text, "第一行<LineBreak/>第二行");
    EXPECT_EQ(box->width, 434);
    EXPECT_EQ(box->height, 215);
    EXPECT_EQ(box->okText, "是的");
    EXPECT_EQ(box->cancelText, "不");

    const auto plain = CSkinDemoOptions::Parse({"--message-box", "0", "0", "a", "b"});
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->width, 0) << "no size: the box's own";

    const auto rename = CSkinDemoOptions::Parse({"--program-folder", "/opt/x", "--rename-edit"});
    ASSERT_TRUE(rename.has_value());
    EXPECT_TRUE(rename->renameEdit);
    EXPECT_FALSE(rename->messageBox);
    EXPECT_FALSE(demo->renameEdit);
}

TEST(SkinDemoOptionsTest, RefusesWhatIsNoCommandLineOfIt)
{
    const std::vector<std::vector<std::string>> bad = {
        {"--message-box", "1", "1", "caption"},                   // the text is missing
        {"--message-box", "x", "1", "caption", "text"},           // layout is no number
        {"--message-box", "1", "1.5", "caption", "text"},         // nor the icon
        {"--message-box", "1", "1", "c", "t", "--size", "434"},   // no height
        {"--message-box", "1", "1", "c", "t", "--size", "0x215"}, // no width
        {"--message-box", "1", "1", "c", "t", "--size", "434x"},  // no height
        {"--message-box", "1", "1", "c", "t", "--ok"},            // no text for the button
        {"--size", "434x215"},                                    // box options without a box
        {"--message-box", "1", "1", "c", "t", "--screenshot", "f.png"},
        {"--rename-edit", "--screenshot", "f.png"},             // the picture is the demo window's
        {"--rename-edit", "--message-box", "1", "1", "c", "t"}, // one window at a time
        {"--verbose"},
        {"--screenshot"},
    };
    for (const std::vector<std::string>& arguments : bad) {
        std::string line;
        for (const std::string& argument : arguments) {
            line += argument + " ";
        }
        EXPECT_FALSE(CSkinDemoOptions::Parse(arguments).has_value()) << line;
    }
}

} // namespace
