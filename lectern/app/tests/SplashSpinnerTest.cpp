#include "lectern/app/SplashSpinner.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(SplashSpinnerTest, TurnsFifteenDegreesATickAndStartsAgainAtZeroInsteadOfWrapping)
{
    CSplashSpinner spinner;
    std::vector<unsigned> angles;
    for (int tick = 0; tick < 25; ++tick) {
        spinner.Tick();
        angles.push_back(spinner.Angle());
    }
    std::vector<unsigned> expected;
    for (unsigned angle = 15; angle <= 345; angle += 15)
        expected.push_back(angle);
    expected.push_back(0);
    expected.push_back(15);
    EXPECT_EQ(angles, expected);
}

TEST(SplashSpinnerTest, SpeedsUpOnceASecondUntilThirtyFiveDegreesATick)
{
    // The step after each second of 50 ticks of 20 ms.
    CSplashSpinner spinner;
    const unsigned expected[] = {15, 20, 25, 30, 35, 35, 35, 35};
    for (unsigned second = 0; second < std::size(expected); ++second) {
        SCOPED_TRACE(second);
        EXPECT_EQ(spinner.Step(), expected[second]);
        for (int tick = 0; tick < 49; ++tick)
            spinner.Tick();
        EXPECT_EQ(spinner.Step(), expected[second]) << "grew before the second was over";
        spinner.Tick();
    }
    // A tick turns by exactly the step (or ends the turn at 0).
    const unsigned before = spinner.Angle();
    spinner.Tick();
    EXPECT_TRUE(spinner.Angle() == before + 35 || (before + 35 >= 360 && spinner.Angle() == 0)) << before;
}

} // namespace
