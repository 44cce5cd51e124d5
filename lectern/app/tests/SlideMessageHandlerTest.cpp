#include "lectern/app/SlideMessageHandler.h"

#include "slideshow/SlideMessage.h"

#include "tests/support/TempTree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace fs = std::filesystem;

namespace {

const std::string SEP = SlideMessage::FIELD_SEPARATOR;

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A chapter folder and the add-in's picture folder in a temporary tree,
// and the handler between them; entries are kept as "title|thumb".
class SlideMessageHandlerTest : public ::testing::Test
{
protected:
    SlideMessageHandlerTest()
    {
        m_tree.MakeFolder("course/001/Flarebox/Images");
        m_tree.MakeFolder("tavroppt");
        m_handler = std::make_unique<CSlideMessageHandler>(CSlideMessageHandler::Context{
            m_recording, m_presentation, [this] { return m_tree.PathOf("course/001"); }, m_tree.PathOf("tavroppt"),
            [this] { return "2130" + std::to_string(10 + m_copies++); },
            [this](const std::string& title, const std::string& thumb) { m_slides.push_back(title + "|" + thumb); },
            [this] { return m_countingDown; }});
    }

    std::string Chapter(const std::string& relative) const { return m_tree.PathOf("course/001/Flarebox/" + relative); }
    std::vector<std::string> FlareboxFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(m_tree.PathOf("course/001/Flarebox")))
            names.push_back(fs::relative(entry.path(), m_tree.PathOf("course/001/Flarebox")).string());
        std::sort(names.begin(), names.end());
        return names;
    }

    CTempTree m_tree;
    int m_recording = 1;
    bool m_countingDown = false;
    int m_presentation = 0;
    int m_copies = 0;
    std::vector<std::string> m_slides;
    std::unique_ptr<CSlideMessageHandler> m_handler;
};

TEST_F(SlideMessageHandlerTest, SplitStringKeepsEmptyFieldsAndGivesNothingWithoutASeparator)
{
    int count = 0;
    EXPECT_EQ(CSlideMessageHandler::SplitString("abc", SEP, count), std::nullopt);
    EXPECT_EQ(count, 1);
    EXPECT_THAT(*CSlideMessageHandler::SplitString(SEP, SEP, count), ElementsAre("", ""));
    EXPECT_EQ(count, 2);
    EXPECT_THAT(*CSlideMessageHandler::SplitString("1" + SEP + SEP + "标｜题" + SEP, SEP, count),
                ElementsAre("1", "", "标｜题", ""));
    EXPECT_EQ(count, 4);
}

TEST_F(SlideMessageHandlerTest, EachCodeIsHandledAsTheAddInMeansIt)
{
    m_tree.WriteFile("tavroppt/2.jpg", "picture two");
    m_tree.WriteFile("show.pptx", "slides");
    struct Case
    {
        std::string text;
        std::vector<std::string> slides;
        int presentation; // after the message, starting from 0
    };
    const Case cases[] = {
        {"&0" + std::string("3") + SEP + "标题", {}, 0},
        {"&3" + std::string("2") + SEP + "第二页" + SEP + "0" + SEP + "0", {"第二页|Images/slide_2.jpg"}, 0},
        {"&3" + std::string("3") + SEP + "无图" + SEP + "0" + SEP + "0", {"无图|"}, 0},
        {"&3" + SEP, {"|"}, 0},
        {"&3", {}, 0},
        {"&3" + std::string("5"), {}, 0},
        {"&3" + std::string("../../x") + SEP + "逃", {"逃|"}, 0},
        {"&3" + std::string("123456") + SEP + "六位", {"六位|"}, 0},
        {"&3" + std::string("-1") + SEP + "负", {"负|"}, 0},
        {"&1" + std::string("16.0"), {}, 1},
        {"&5", {}, 0},
        {"&4" + std::string("1") + SEP + "255", {}, 0},
        {"&6", {}, 0},
        {"&9" + std::string("2") + SEP + "x", {}, 0},
        {"3" + std::string("2") + SEP + "no ampersand", {}, 0},
        {"", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        m_slides.clear();
        m_presentation = 0;
        m_handler->Receive(c.text);
        EXPECT_THAT(m_slides, ElementsAreArray(c.slides));
        EXPECT_EQ(m_presentation, c.presentation);
    }
    EXPECT_THAT(FlareboxFiles(), ElementsAre("Images", "Images/slide_2.jpg")) << "nothing else was created";
    EXPECT_EQ(ReadText(Chapter("Images/slide_2.jpg")), "picture two");
    EXPECT_FALSE(fs::exists(m_tree.PathOf("x.jpg")));
    // The end of a show lets foreground entries come again.
    m_presentation = 1;
    m_handler->Receive("&5");
    EXPECT_EQ(m_presentation, 0);
}

TEST_F(SlideMessageHandlerTest, NothingHappensOutsideARecording)
{
    m_tree.WriteFile("tavroppt/1.jpg", "picture");
    m_tree.WriteFile("show.pptx", "slides");
    // Idle, countdown, paused and stopped all leave m_bRecording 0.
    m_recording = 0;
    for (int presentation : {0, 1}) {
        m_presentation = presentation;
        m_handler->Receive("&1" + std::string("16.0") + SEP + m_tree.PathOf("show.pptx"));
        m_handler->Receive("&3" + std::string("1") + SEP + "标题" + SEP + "0" + SEP + "0");
        m_handler->Receive("&5");
        EXPECT_EQ(m_presentation, presentation);
    }
    EXPECT_THAT(m_slides, IsEmpty());
    EXPECT_THAT(FlareboxFiles(), ElementsAre("Images"));
}

TEST_F(SlideMessageHandlerTest, TheShowAndTheSlideOfTheCountdownAreEnteredWhenTheRecordingStarts)
{
    m_tree.WriteFile("tavroppt/1.jpg", "picture one");
    m_tree.WriteFile("tavroppt/2.jpg", "picture two");
    m_tree.WriteFile("show.pptx", "slides");
    const std::string begin = "&1" + std::string("16.0") + SEP + m_tree.PathOf("show.pptx");
    auto slide = [](const std::string& number, const std::string& title) {
        return "&3" + number + SEP + title + SEP + "0" + SEP + "0";
    };
    struct Case
    {
        const char* name;
        std::vector<std::string> duringCountdown;
        bool started;
        std::vector<std::string> slides;
        int presentation;
    };
    const Case cases[] = {
        {"the last slide shown counts",
         {begin, slide("1", "一"), slide("2", "二")},
         true,
         {"二|Images/slide_2.jpg"},
         1},
        {"a slide without its show", {slide("1", "一")}, true, {"一|Images/slide_1.jpg"}, 0},
        {"a show that ended", {begin, slide("1", "一"), "&5"}, true, {}, 0},
        {"a start that failed", {begin, slide("1", "一")}, false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_slides.clear();
        m_presentation = 0;
        m_recording = 0;
        m_countingDown = true;
        for (const std::string& text : c.duringCountdown)
            m_handler->Receive(text);
        EXPECT_THAT(m_slides, IsEmpty()) << "nothing is entered before the recording";
        m_countingDown = false;
        if (c.started) {
            m_recording = 1;
            m_handler->OnRecordingStarted();
        } else {
            m_handler->ForgetHeld();
        }
        EXPECT_THAT(m_slides, ElementsAreArray(c.slides));
        EXPECT_EQ(m_presentation, c.presentation);
        // Held messages are handled once.
        m_recording = 1;
        m_handler->OnRecordingStarted();
        EXPECT_THAT(m_slides, ElementsAreArray(c.slides));
    }
    EXPECT_EQ(ReadText(Chapter("213010.ppt")), "slides") << "the presentation of the first case was copied";
}

TEST_F(SlideMessageHandlerTest, PicturesAndPresentationsAreCopiedOnlyWhenFitAndNeverOverwritten)
{
    auto thumb = [&](const std::string& number, const std::string& title) {
        m_handler->Receive("&3" + number + SEP + title + SEP + "0" + SEP + "0");
    };
    auto showBegins = [&](const std::string& path) { m_handler->Receive("&1" + std::string("16.0") + SEP + path); };

    // A slide shown twice keeps its first picture.
    m_tree.WriteFile("tavroppt/1.jpg", "first");
    thumb("1", "一");
    m_tree.WriteFile("tavroppt/1.jpg", "second");
    thumb("1", "一");
    EXPECT_EQ(ReadText(Chapter("Images/slide_1.jpg")), "first");
    // A picture reached through a link is not used.
    m_tree.WriteFile("elsewhere.jpg", "not ours");
    fs::create_symlink(m_tree.PathOf("elsewhere.jpg"), m_tree.PathOf("tavroppt/7.jpg"));
    thumb("7", "七");
    EXPECT_THAT(m_slides, ElementsAre("一|Images/slide_1.jpg", "一|Images/slide_1.jpg", "七|"));

    // Presentations: .pptx and .odp are kept as <HHMMSS>.ppt; another
    // ending, a link and a folder are not copied.
    m_tree.WriteFile("deck.PPTX", "pptx bytes");
    m_tree.WriteFile("deck.odp", "odp bytes");
    m_tree.WriteFile("notes.txt", "text");
    fs::create_symlink(m_tree.PathOf("deck.odp"), m_tree.PathOf("link.pptx"));
    m_tree.MakeFolder("folder.ppt");
    for (const char* name : {"deck.PPTX", "deck.odp", "notes.txt", "link.pptx", "folder.ppt", "missing.ppt"})
        showBegins(m_tree.PathOf(name));
    EXPECT_EQ(m_presentation, 1);
    EXPECT_THAT(FlareboxFiles(), ElementsAre("213010.ppt", "213011.ppt", "Images", "Images/slide_1.jpg"));
    EXPECT_EQ(ReadText(Chapter("213010.ppt")), "pptx bytes");
    EXPECT_EQ(ReadText(Chapter("213011.ppt")), "odp bytes");
    // A copy never replaces a file of the same name.
    m_copies = 0;
    showBegins(m_tree.PathOf("deck.odp"));
    EXPECT_EQ(ReadText(Chapter("213010.ppt")), "pptx bytes");
}

} // namespace
