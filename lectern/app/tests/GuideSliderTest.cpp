#include "lectern/app/GuideSlider.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Ticks the slide to its end; the offsets after each tick.
std::vector<int> SlideOffsets(CGuideSlider& slider)
{
    std::vector<int> offsets;
    for (int tick = 0; tick < 20 && slider.IsSlideTimerRunning(); ++tick) {
        slider.OnSlideTick();
        offsets.push_back(slider.Offset());
    }
    return offsets;
}

TEST(GuideSliderTest, SlidesForwardFromTheRightAndBackwardFromTheLeft)
{
    CGuideSlider slider(4);
    slider.Start();
    ASSERT_TRUE(slider.IsPageTimerRunning());
    const int startsBefore = slider.PageTimerStarts();

    slider.OnPageTimer();
    EXPECT_EQ(slider.CurrentPage(), 1);
    EXPECT_EQ(slider.Offset(), 800);
    EXPECT_FALSE(slider.IsPageTimerRunning());
    // Half-way the old page leaves to the left while the new one comes in.
    slider.OnSlideTick();
    slider.OnSlideTick();
    const std::vector<CGuideSlider::Placement> midway = slider.Placements();
    ASSERT_EQ(midway.size(), 2u);
    EXPECT_EQ(midway[0].page, 0);
    EXPECT_EQ(midway[0].x, 500 - 800);
    EXPECT_EQ(midway[1].page, 1);
    EXPECT_EQ(midway[1].x, 500);
    EXPECT_EQ(SlideOffsets(slider), (std::vector<int>{350, 200, 50, 0}));
    EXPECT_FALSE(slider.IsSlideTimerRunning());
    EXPECT_TRUE(slider.IsPageTimerRunning());
    EXPECT_EQ(slider.PageTimerStarts(), startsBefore + 1);
    EXPECT_EQ(slider.PreviousPage(), 1);
    EXPECT_EQ(slider.Placements().size(), 1u);

    // Back from page 1 to page 0: the offset runs up to 800, where page 0 stands.
    ASSERT_TRUE(slider.GoToPage(0));
    EXPECT_EQ(slider.Offset(), 0);
    EXPECT_EQ(SlideOffsets(slider), (std::vector<int>{150, 300, 450, 600, 750, 800}));
    EXPECT_EQ(slider.CurrentPage(), 0);
    EXPECT_TRUE(slider.IsPageTimerRunning());
}

TEST(GuideSliderTest, TheShownPagesDotRunsAShortSlideThatRestartsThePageTimer)
{
    CGuideSlider slider(4);
    slider.Start();
    const int starts = slider.PageTimerStarts();
    ASSERT_TRUE(slider.GoToPage(0));
    EXPECT_FALSE(slider.IsPageTimerRunning());
    EXPECT_EQ(SlideOffsets(slider).size(), 6u);
    EXPECT_EQ(slider.CurrentPage(), 0);
    EXPECT_EQ(slider.Placements().size(), 1u);
    EXPECT_EQ(slider.Placements()[0].x, 0);
    EXPECT_TRUE(slider.IsPageTimerRunning());
    EXPECT_EQ(slider.PageTimerStarts(), starts + 1);
}

TEST(GuideSliderTest, TheLastPageStopsThePagesAndShowsTheEnterButtonUntilAnEarlierPageIsChosen)
{
    CGuideSlider slider(4);
    slider.Start();
    for (int page = 1; page <= 3; ++page) {
        slider.OnPageTimer();
        EXPECT_FALSE(slider.IsEnterShown());
        SlideOffsets(slider);
        EXPECT_EQ(slider.CurrentPage(), page);
    }
    EXPECT_TRUE(slider.IsEnterShown());
    EXPECT_TRUE(slider.IsPageTimerRunning());
    slider.OnPageTimer();
    EXPECT_FALSE(slider.IsPageTimerRunning());
    EXPECT_EQ(slider.CurrentPage(), 3);
    EXPECT_TRUE(slider.IsEnterShown());

    // A page number beyond the last changes nothing.
    EXPECT_FALSE(slider.GoToPage(4));
    EXPECT_EQ(slider.CurrentPage(), 3);
    EXPECT_TRUE(slider.IsEnterShown());
    EXPECT_FALSE(slider.IsSlideTimerRunning());

    ASSERT_TRUE(slider.GoToPage(1));
    EXPECT_FALSE(slider.IsEnterShown());
    SlideOffsets(slider);
    EXPECT_FALSE(slider.IsEnterShown());
    EXPECT_EQ(slider.CurrentPage(), 1);
}

} // namespace
