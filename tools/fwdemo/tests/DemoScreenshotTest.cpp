#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cstdlib>
#include <string>

namespace {

// Runs the demo on the X server and reads its screenshot: the caption strip,
// the owner-drawn rows, the open drop list, the open popup menu and the round
// layered window must all be drawn on the screen. The dialog opens at
// (40, 40); the positions below follow the demo's layout.
constexpr int DIALOG_X = 40;
constexpr int DIALOG_Y = 40;

bool Near(const QColor& colour, int red, int green, int blue, int tolerance = 6)
{
    return std::abs(colour.red() - red) <= tolerance && std::abs(colour.green() - green) <= tolerance &&
           std::abs(colour.blue() - blue) <= tolerance;
}

// Whether any pixel of the area has the colour.
bool AreaHas(const QImage& shot, const QRect& area, int red, int green, int blue)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (Near(shot.pixelColor(x, y), red, green, blue)) {
                return true;
            }
        }
    }
    return false;
}

TEST(DemoScreenshotTest, TheDemoDrawsEveryPartOnTheScreen)
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        GTEST_SKIP() << "needs the X server that test.sh starts";
    }
    CTempTree tree;
    const std::string shotPath = tree.PathOf("demo.png");
    const std::string command = "env -u QT_QPA_PLATFORM timeout 40 '" + std::string(TAVRO_BIN_DIR) +
                                "/fwdemo' --screenshot '" + shotPath + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    QImage shot(QString::fromStdString(shotPath));
    ASSERT_FALSE(shot.isNull());
    ASSERT_GE(shot.width(), 700);
    ASSERT_GE(shot.height(), 500);

    // Caption strip of the borderless dialog, with its white caption text.
    EXPECT_TRUE(Near(shot.pixelColor(DIALOG_X + 300, DIALOG_Y + 5), 56, 64, 70));
    EXPECT_TRUE(AreaHas(shot, QRect(DIALOG_X + 12, DIALOG_Y + 8, 150, 16), 255, 255, 255));
    // Owner-drawn list rows in both colours and the selected row.
    const QRect list(DIALOG_X + 22, DIALOG_Y + 97, 150, 120);
    EXPECT_TRUE(AreaHas(shot, list, 230, 242, 255));
    EXPECT_TRUE(AreaHas(shot, list, 166, 175, 201));
    // The combo box's open list below the combo, with its highlighted row.
    EXPECT_TRUE(AreaHas(shot, QRect(DIALOG_X + 230, DIALOG_Y + 120, 190, 60), 0, 120, 215));
    // The owner-drawn popup menu under the menu button.
    EXPECT_TRUE(AreaHas(shot, QRect(DIALOG_X + 22, DIALOG_Y + 82, 130, 60), 248, 248, 248));
    // The layered round window to the right of the dialog: red ring, corners not drawn.
    const int badgeX = DIALOG_X + 450 + 30;
    const int badgeY = DIALOG_Y + 60;
    const QColor ring = shot.pixelColor(badgeX + 15, badgeY + 48);
    EXPECT_GT(ring.red(), ring.green() + 60) << ring.name().toStdString();
    EXPECT_FALSE(Near(shot.pixelColor(badgeX + 1, badgeY + 1), ring.red(), ring.green(), ring.blue(), 20));
}

} // namespace
