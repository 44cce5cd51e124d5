// The slide titles the add-in works out from a slide's text, as the
// recorder's window receives them.
#include "slideshow/SlideMessage.h"
#include "slidewire/tests/AddInTestBed.h"
#include "slidewire/tests/TestSlideReceiver.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

std::string Repeat(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

TEST(TitleRulesTest, EverySlideGetsItsTitleByTheRules)
{
    struct Case
    {
        const char* What;
        std::optional<std::string> Title; // the title placeholder
        std::vector<std::string> Texts;   // the text boxes after it
        std::string Expected;             // the slide text after index and separator
    };
    const std::string hundred = Repeat("字", 100);
    const Case cases[] = {
        {"a full-width colon stays in a title placeholder", "课程：概述", {"正文。"}, "课程：概述"},
        {"a text-box title ends at \"。\"", std::nullopt, {"第一句。第二句"}, "第一句"},
        {"a 100-character title on slide 3 is cut to 80 with its index", hundred, {}, Repeat("字", 77) + " ..."},
        {"a first text box starting with \"—\" ends the search", std::nullopt, {"—开头", "后面有字"}, "幻灯片第4页"},
        {"a blank slide", std::nullopt, {}, "幻灯片第5页"},
        // "6｜｜" takes three units: a 39th two-unit character would make 81.
        {"a character outside the basic plane is never split", Repeat("😀", 40), {}, Repeat("😀", 38) + " ..."},
        {"a blank placeholder gives way to the text boxes", "   ", {"Hello, world"}, "Hello"},
        {"the earliest delimiter wins", std::nullopt, {"a.b,c"}, "a"},
        {"a box whose first line is blank gives way to the next",
         std::nullopt,
         {"  \r\n跳过这里", "标题行 \r\n其余"},
         "标题行"},
        {"paragraphs without CR LF stay together", std::nullopt, {"第一段\r第二段"}, "第一段\r第二段"},
        {"every \"&\" becomes \"＆\"", "A&B && C", {}, "A＆B ＆＆ C"},
        {"the placeholder's own spaces travel", " 标题  x", {}, " 标题  x"},
        {"tabs are not blanks", "\t", {}, "\t"},
    };

    CAddInTestBed bed;
    for (const Case& c : cases)
        bed.AddSlide(c.Title, c.Texts);
    CTestSlideReceiver receiver;
    ASSERT_TRUE(receiver.Listen()) << "another window of this user listens as \"Tavro Doduzizo Zorezov\"";
    ASSERT_TRUE(bed.Start());
    bed.App().BeginShow();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].What);
        receiver.Clear();
        bed.App().ShowSlide(static_cast<int>(i) + 1);
        const std::string slideText = std::to_string(i + 1) + "｜｜" + cases[i].Expected;
        const std::vector<std::string> texts = receiver.Texts();
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0], SlideMessage::ComposeText(SlideMessage::PPT_SLIDE_CHANGED, {slideText}));
        EXPECT_EQ(texts[1], SlideMessage::ComposeText(SlideMessage::PPT_SLIDE_THUMB, {slideText, "0", "-1"}));
    }
}

} // namespace
