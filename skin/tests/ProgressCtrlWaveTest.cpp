#include "skin/ProgressCtrlWave.h"
#include "skin/tests/SkinTestPictures.h"

#include "framework/window/tests/GuiTestSupport.h"
#include "framework/window/tests/ProbeWnd.h"

#include <vector>

namespace {

constexpr int METER_WIDTH = 460;
constexpr int METER_HEIGHT = 20;
// The current-level picture changes colour at this column, so a stretched
// crop would show the change somewhere else.
constexpr int CURRENT_SPLIT = 100;
const QColor CURRENT_RIGHT(0, 90, 0);
const QColor METER_BACK(CSkinTestPictures::Colour("Wave/soundBack.png"));
const QColor METER_CURRENT(CSkinTestPictures::Colour("Wave/soundCurrent.png"));
const QColor METER_PEAK(CSkinTestPictures::Colour("Wave/soundMax.png"));

class CProgressCtrlWaveTest : public CGuiTest
{
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        m_pictures.Write("Wave/soundBack.png", METER_WIDTH / 2, METER_HEIGHT / 2, METER_BACK);
        m_pictures.Write("Wave/soundMax.png", METER_WIDTH, METER_HEIGHT, METER_PEAK);
        QImage current(METER_WIDTH, METER_HEIGHT, QImage::Format_ARGB32);
        current.fill(CURRENT_RIGHT);
        for (int y = 0; y < METER_HEIGHT; ++y) {
            for (int x = 0; x < CURRENT_SPLIT; ++x) {
                current.setPixelColor(x, y, METER_CURRENT);
            }
        }
        ASSERT_TRUE(current.save(QString::fromStdString(m_pictures.PathOf("Wave/soundCurrent.png"))));
        ASSERT_TRUE(m_parent.CreateTop(100, 100, 500, 60));
        m_meter = std::make_unique<CProgressCtrlWave>();
        ASSERT_TRUE(m_meter->Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 10 + METER_WIDTH, 10 + METER_HEIGHT),
                                    &m_parent, 1024));
        m_meter->SetRange(0, 76);
    }
    void TearDown() override
    {
        m_meter.reset();
        m_parent.DestroyWindow();
        CGuiTest::TearDown();
    }

    // What each column of the painted meter shows, by picture.
    enum class EShown
    {
        Background,
        Current,
        Peak,
        Other
    };
    std::vector<EShown> PaintedRow(int current, int peak, int row = METER_HEIGHT / 2)
    {
        m_meter->SetLevels(current, peak);
        m_meter->UpdateWindow();
        const QImage& surface = m_meter->GetSurface();
        std::vector<EShown> shown;
        for (int x = 0; x < surface.width(); ++x) {
            const QColor colour = surface.pixelColor(x, row);
            if (colour == METER_BACK) {
                shown.push_back(EShown::Background);
            } else if (colour == (x < CURRENT_SPLIT ? METER_CURRENT : CURRENT_RIGHT)) {
                shown.push_back(EShown::Current);
            } else if (colour == METER_PEAK) {
                shown.push_back(EShown::Peak);
            } else {
                shown.push_back(EShown::Other);
            }
        }
        return shown;
    }
    static std::vector<EShown> Expected(int currentWidth, int peakEnd)
    {
        std::vector<EShown> shown(METER_WIDTH, EShown::Background);
        for (int x = 0; x < METER_WIDTH; ++x) {
            if (x < currentWidth) {
                shown[static_cast<size_t>(x)] = EShown::Current;
            } else if (x < peakEnd) {
                shown[static_cast<size_t>(x)] = EShown::Peak;
            }
        }
        return shown;
    }
    static int Count(const std::vector<EShown>& row, EShown what)
    {
        return static_cast<int>(std::count(row.begin(), row.end(), what));
    }

    CSkinTestPictures m_pictures;
    CProbeWnd m_parent;
    std::unique_ptr<CProgressCtrlWave> m_meter;
};

TEST_F(CProgressCtrlWaveTest, LevelsOfZeroShowTheStretchedBackgroundOnly)
{
    EXPECT_EQ(PaintedRow(0, 0), Expected(0, 0));
    EXPECT_EQ(PaintedRow(0, 0, 0), Expected(0, 0)) << "the half-size background is stretched to the top row";
    EXPECT_EQ(PaintedRow(0, 0, METER_HEIGHT - 1), Expected(0, 0)) << "and to the bottom row";
}

TEST_F(CProgressCtrlWaveTest, APeakAboveTheCurrentLevelShowsBetweenTheTwoCrops)
{
    // 0 to 76 on 460 pixels: 20 -> trunc(121.05), 50 -> trunc(302.63).
    const std::vector<EShown> row = PaintedRow(20, 50);
    EXPECT_EQ(row, Expected(121, 302));
    for (const int y : {0, METER_HEIGHT - 1}) {
        EXPECT_EQ(PaintedRow(20, 50, y), Expected(121, 302)) << "the crops cover the full height, row " << y;
    }
    // The current picture is cropped, not squeezed into its bar: its colour
    // change stays at its own column.
    const QImage& surface = m_meter->GetSurface();
    EXPECT_EQ(surface.pixelColor(CURRENT_SPLIT - 1, 5), METER_CURRENT);
    EXPECT_EQ(surface.pixelColor(CURRENT_SPLIT, 5), CURRENT_RIGHT);
    EXPECT_EQ(PaintedRow(50, 20), Expected(302, 0)) << "a peak below the current level is hidden under it";
}

TEST_F(CProgressCtrlWaveTest, CropWidthsAreTheTruncatedShareOfTheClientWidth)
{
    struct SCase
    {
        int level;
        int pixels;
    };
    // trunc(level x 460 / 76); a full level fills the meter exactly, levels
    // outside the range stay inside the meter.
    const SCase cases[] = {{1, 6}, {2, 12}, {13, 78}, {38, 230}, {75, 453}, {76, 460}, {90, 460}, {-3, 0}};
    for (const SCase& c : cases) {
        EXPECT_EQ(Count(PaintedRow(c.level, 0), EShown::Current), c.pixels) << "current level " << c.level;
        EXPECT_EQ(Count(PaintedRow(0, c.level), EShown::Peak), c.pixels) << "peak level " << c.level;
    }
}

TEST_F(CProgressCtrlWaveTest, AnEmptyRangeDrawsTheBackgroundOnly)
{
    for (const auto& [lower, upper] : {std::make_pair(0, 0), std::make_pair(40, 10)}) {
        m_meter->SetRange(static_cast<short>(lower), static_cast<short>(upper));
        EXPECT_EQ(PaintedRow(30, 60), Expected(0, 0)) << lower << ".." << upper;
    }
}

TEST_F(CProgressCtrlWaveTest, MissingPicturesLeaveAWhiteMeter)
{
    CSkinTestPictures empty(CSkinTestPictures::EContents::Empty);
    CProgressCtrlWave bare;
    ASSERT_TRUE(bare.Create(WS_CHILD | WS_VISIBLE, CRect(10, 35, 110, 45), &m_parent, 1025));
    bare.SetRange(0, 76);
    bare.SetLevels(40, 70);
    bare.UpdateWindow();
    const QImage& surface = bare.GetSurface();
    for (int x = 0; x < surface.width(); x += 9) {
        EXPECT_EQ(surface.pixelColor(x, 5), QColor(Qt::white)) << x;
    }
    bare.DestroyWindow();
}

} // namespace
