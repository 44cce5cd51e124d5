#include "markup/tests/MarkupTestSupport.h"

#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

namespace {

const std::string PROGRAM = "C:\\Program Files\\Tavro";

// The element at a path of visual child indexes.
CMarkupElement* At(CMarkupElement* root, std::initializer_list<int> path)
{
    CMarkupElement* element = root;
    for (const int index : path) {
        element = markup::VisualChild(element, index);
        if (element == nullptr) {
            ADD_FAILURE() << "no child " << index;
            return root;
        }
    }
    return element;
}

class MarkupLayoutTest : public ::testing::Test
{
protected:
    void TearDown() override { markup::Release(m_root); }

    CMarkupElement* LayOutCorpus(const std::string& name, int w, int h)
    {
        m_root = LayOut(m_context, CorpusMarkup(name, PROGRAM), w, h);
        EXPECT_NE(m_root, nullptr) << name;
        return m_root;
    }
    CMarkupElement* LayOutText(const std::string& text, int w, int h)
    {
        m_root = LayOut(m_context, text, w, h);
        EXPECT_NE(m_root, nullptr) << text;
        return m_root;
    }

    CMarkupContext m_context;
    CMarkupElement* m_root = nullptr;
};

// A measure at an unchanged size is kept, and any change below an element,
// however deep, makes its next measure lay the tree out again.
TEST_F(MarkupLayoutTest, AChangeDeepInTheTreeReachesTheRootsNextMeasure)
{
    CMarkupElement* root = LayOutText("<StackPanel Orientation='Horizontal'><Rectangle Width='10' Height='10'/>"
                                      "<StackPanel><Border><TextBlock Text='a'/></Border></StackPanel></StackPanel>",
                                      500, 100);
    ASSERT_NE(root, nullptr);
    const CSize before = markup::Measure(root, 500, 100);
    EXPECT_EQ(markup::Measure(root, 500, 100), before);

    markup::SetText(At(root, {1, 0, 0}), "a much longer line of text");
    const CSize longer = markup::Measure(root, 500, 100);
    EXPECT_GT(longer.cx, before.cx + 50);
    markup::SetHeight(At(root, {0}), 60);
    EXPECT_EQ(markup::Measure(root, 500, 100).cy, 60);
    markup::SetWidth(At(root, {0}), 110);
    EXPECT_EQ(markup::Measure(root, 500, 100).cx, longer.cx + 100);
    EXPECT_EQ(markup::Measure(root, 40, 100).cx, 40) << "another available size is measured anew";
}

TEST_F(MarkupLayoutTest, MessageBoxGridIsCentredOverTheFrameAndClippedToIt)
{
    CMarkupElement* root = LayOutCorpus("message-box", 400, 220);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Bounds(), QRect(0, 0, 400, 220));
    CMarkupElement* grid = At(root, {0});
    EXPECT_EQ(grid->Bounds(), QRect(0, 0, 400, 220)) << "centred in the 398-wide inner rect at offset -1";
    EXPECT_TRUE(grid->ClipsToBounds());
    EXPECT_EQ(grid->ClipRect(), QRect(1, 1, 398, 218));
    EXPECT_EQ(At(root, {0, 0})->Bounds(), QRect(0, 0, 400, 40));
    EXPECT_EQ(At(root, {0, 1})->Bounds(), QRect(0, 40, 400, 130));
    EXPECT_EQ(At(root, {0, 2})->Bounds(), QRect(0, 170, 400, 50));
    EXPECT_EQ(At(root, {0, 1, 0})->Bounds(), QRect(60, 90, 30, 30)) << "a missing icon keeps its place";
    EXPECT_EQ(At(root, {0, 1, 1})->Bounds().topLeft(), QPoint(100, 87));
    EXPECT_EQ(At(root, {0, 1, 1})->Bounds().width(), 250);
}

TEST_F(MarkupLayoutTest, CommonButtonCaptionLiesOverItsPicture)
{
    CMarkupElement* root = LayOutCorpus("common-button", 93, 31);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(At(root, {0})->Bounds(), QRect(0, 0, 93, 31));
    const QRect caption = At(root, {1})->Bounds();
    EXPECT_EQ(caption.x(), 0);
    EXPECT_EQ(caption.width(), 93);
    EXPECT_LE(caption.height(), 31);
}

TEST_F(MarkupLayoutTest, CourseRowPlacesItsLineAndStripAndKeepsItsHeight)
{
    CMarkupElement* root = LayOutCorpus("course-row", 300, 40);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->DesiredSize(), QSize(300, 40));
    EXPECT_TRUE(root->ClipsToBounds()) << "the 48-px strip lies below the 40-px row";
    EXPECT_EQ(root->ClipRect(), QRect(0, 0, 300, 40));
    EXPECT_EQ(At(root, {0})->Bounds(), QRect(0, 0, 300, 40));
    EXPECT_EQ(At(root, {0, 0})->Bounds(), QRect(9, 10, 20, 20));
    EXPECT_EQ(At(root, {0, 1})->Bounds(), QRect(18, 20, 10, 10)) << "state icon over the video icon";
    // The state icon wants no width (10 - 20 is floored at 0): the name follows the video icon.
    EXPECT_EQ(At(root, {0, 2})->Bounds().x(), 38);
    EXPECT_EQ(At(root, {0, 2})->Bounds().width(), 190);
    EXPECT_EQ(At(root, {0, 3})->Bounds().x(), 228);
    EXPECT_EQ(At(root, {0, 4})->Bounds(), QRect(273, 10, 20, 20));
    EXPECT_EQ(At(root, {1})->Bounds(), QRect(0, 38, 150, 2));
    EXPECT_EQ(At(root, {2})->Bounds(), QRect(0, 40, 300, 48));
    EXPECT_EQ(At(root, {2, 0, 0})->Bounds(), QRect(38, 45, 20, 20));

    // The expanded row: the height set on the root comes back as the desired height.
    markup::SetHeight(root, 88);
    markup::DrawingContext measuring = markup::MeasuringContext();
    markup::Measure(root, measuring, 300, 1000);
    EXPECT_EQ(root->DesiredSize(), QSize(300, 88));
    markup::Arrange(root, QRect(0, 0, 300, 88));
    EXPECT_FALSE(root->ClipsToBounds());
}

TEST_F(MarkupLayoutTest, ProgressBarRectanglesFollowTheirWidths)
{
    CMarkupElement* root = LayOutCorpus("progress-bar", 202, 12);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(At(root, {0})->Bounds(), QRect(1, 1, 200, 10));
    EXPECT_EQ(At(root, {0, 0})->Bounds(), QRect(1, 1, 50, 10));
    EXPECT_EQ(At(root, {0, 1})->Bounds(), QRect(51, 1, 150, 10));

    // The bar walks to its first rectangle and widens it; the next layout follows.
    markup::SetWidth(markup::VisualChild(markup::VisualChild(root, 0), 0), 120);
    markup::SetWidth(markup::VisualChild(markup::VisualChild(root, 0), 1), 80);
    markup::DrawingContext measuring = markup::MeasuringContext();
    markup::Measure(root, measuring, 202, 12);
    markup::Arrange(root, QRect(0, 0, 202, 12));
    EXPECT_EQ(At(root, {0, 0})->Bounds(), QRect(1, 1, 120, 10));
    EXPECT_EQ(At(root, {0, 1})->Bounds(), QRect(121, 1, 80, 10));
}

TEST_F(MarkupLayoutTest, GridTracksAndIndexesPastTheLastDefinition)
{
    CMarkupElement* root = LayOutText(
        "<Grid><Grid.RowDefinitions><RowDefinition Height='10'/><RowDefinition Height='20'/></Grid.RowDefinitions>"
        "<Grid.ColumnDefinitions><ColumnDefinition Width='30'/><ColumnDefinition Width='40'/></Grid.ColumnDefinitions>"
        "<Rectangle Grid.Row='2' Grid.Column='2'/><Rectangle Grid.Row='-1' Grid.Column='1'/><Rectangle/></Grid>",
        70, 30);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(At(root, {0})->Bounds(), QRect(30, 10, 40, 20));
    EXPECT_EQ(At(root, {1})->Bounds(), QRect(30, 0, 40, 10));
    EXPECT_EQ(At(root, {2})->Bounds(), QRect(0, 0, 30, 10));
}

TEST_F(MarkupLayoutTest, GridSharesStarsAndSizesAutoTracks)
{
    CMarkupElement* root =
        LayOutText("<Grid Width='117'><Grid.ColumnDefinitions><ColumnDefinition Width='Auto'/><ColumnDefinition/>"
                   "<ColumnDefinition Width='3*'/></Grid.ColumnDefinitions>"
                   "<Rectangle Width='17' Height='5'/><Rectangle Grid.Column='1'/><Rectangle Grid.Column='2'/></Grid>",
                   117, 20);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(At(root, {0})->Bounds(), QRect(0, 7, 17, 5));
    EXPECT_EQ(At(root, {1})->Bounds(), QRect(17, 0, 25, 20));
    EXPECT_EQ(At(root, {2})->Bounds(), QRect(42, 0, 75, 20));

    // Unbounded along an axis (inside a horizontal stack) star columns act as auto.
    markup::Release(m_root);
    root = LayOutText("<StackPanel Orientation='Horizontal'><Grid><Grid.ColumnDefinitions><ColumnDefinition/>"
                      "<ColumnDefinition/></Grid.ColumnDefinitions><Rectangle Width='10' Height='4'/>"
                      "<Rectangle Grid.Column='1' Width='30' Height='4'/></Grid></StackPanel>",
                      300, 10);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(At(root, {0})->Bounds().width(), 40);
}

TEST_F(MarkupLayoutTest, HugeStarWeightsStillShareTheWholeWidth)
{
    struct SCase
    {
        const char* first;
        const char* second;
        int firstWidth;
    };
    const SCase cases[] = {{"1e308*", "*", 99}, {"1e308*", "1e308*", 50}};
    for (const SCase& c : cases) {
        markup::Release(m_root);
        CMarkupElement* root =
            LayOutText(std::string("<Grid Width='100'><Grid.ColumnDefinitions><ColumnDefinition Width='") + c.first +
                           "'/><ColumnDefinition Width='" + c.second +
                           "'/></Grid.ColumnDefinitions><Rectangle/><Rectangle Grid.Column='1'/></Grid>",
                       100, 20);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(At(root, {0})->Bounds(), QRect(0, 0, c.firstWidth, 20)) << c.first << " " << c.second;
        EXPECT_EQ(At(root, {1})->Bounds(), QRect(c.firstWidth, 0, 100 - c.firstWidth, 20))
            << c.first << " " << c.second;
    }
}

TEST_F(MarkupLayoutTest, DeviceLabelGridClampsIndexesAndSizesStarColumnsByContent)
{
    CMarkupElement* root = LayOutCorpus("device-labels", 200, 40);
    ASSERT_NE(root, nullptr);
    CMarkupElement* grid = At(root, {0});
    const QSize text0 = At(root, {0, 2})->DesiredSize();
    const QSize text1 = At(root, {0, 3})->DesiredSize();
    // Star columns and rows never get less than their content: column 0 is as
    // wide as the icons (15 + 2), column 1 as the labels; row 0 as high as its label.
    const int column0 = 17;
    const int row0 = std::max(12, text0.height());
    EXPECT_EQ(grid->Bounds().width(), column0 + std::max(text0.width(), text1.width()));
    EXPECT_EQ(grid->Bounds().height(), 40);
    EXPECT_EQ(At(root, {0, 0})->Bounds(), QRect(2, -5 + (row0 + 5 - 17) / 2, 15, 17));
    EXPECT_EQ(At(root, {0, 1})->Bounds(), QRect(2, row0 + 7, 15, 17)) << "row 2 is the last row";
    EXPECT_EQ(At(root, {0, 2})->Bounds().topLeft(), QPoint(column0 + 11, 6)) << "column 2 is the last column";
    EXPECT_EQ(At(root, {0, 3})->Bounds().topLeft(), QPoint(column0 + 11, row0 + 12));
}

TEST_F(MarkupLayoutTest, CanvasIsZeroSizedAndDoesNotClip)
{
    CMarkupElement* root = LayOutCorpus("page-jump-label", 200, 30);
    ASSERT_NE(root, nullptr);
    CMarkupElement* canvas = At(root, {0});
    EXPECT_EQ(canvas->Bounds().width(), 0);
    EXPECT_FALSE(canvas->ClipsToBounds());
    EXPECT_EQ(At(root, {0, 0})->Bounds(), QRect(0, 0, 80, 20));
    EXPECT_FALSE(At(root, {0, 0})->ClipsToBounds());
    EXPECT_EQ(At(root, {0, 1, 1})->Bounds(), QRect(48, 1, 20, 18));
}

TEST_F(MarkupLayoutTest, TitleBarLineKeepsItsPlaceWithoutTheLogo)
{
    CMarkupElement* root = LayOutCorpus("title-bar", 900, 50);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(At(root, {0})->Bounds(), QRect(1, 1, 898, 48));
    EXPECT_EQ(At(root, {0, 0})->Bounds(), QRect(25, 10, 80, 30));
    EXPECT_EQ(At(root, {0, 1})->Bounds().topLeft(), QPoint(788, 9));
    EXPECT_EQ(At(root, {0, 1})->Bounds().width(), 1);
}

TEST_F(MarkupLayoutTest, AlignmentMarginAndExplicitSize)
{
    struct SCase
    {
        const char* element;
        QRect expected;
    };
    // Each element alone in a 100 x 50 slot.
    const SCase cases[] = {
        {"<Rectangle Width='20' Height='10'/>", QRect(40, 20, 20, 10)}, // stretch with a size centres
        {"<Rectangle/>", QRect(0, 0, 100, 50)},                         // stretch fills
        {"<Rectangle Width='20' Height='10' HorizontalAlignment='right' VerticalAlignment='bottom'/>",
         QRect(80, 40, 20, 10)},
        {"<Rectangle Width='20' Height='10' HorizontalAlignment='Left' VerticalAlignment='TOP' Margin='5,6,0,0'/>",
         QRect(5, 6, 20, 10)},
        {"<Rectangle Margin='-10,-5,0,0'/>", QRect(-10, -5, 110, 55)},   // negative margins leave the slot
        {"<Rectangle Width='140' Height='10'/>", QRect(0, 20, 140, 10)}, // larger than the slot: left
        {"<Rectangle Width='140' Height='10' HorizontalAlignment='Center'/>", QRect(-20, 20, 140, 10)},
        {"<Rectangle Width='99999' Height='10'/>", QRect(0, 20, 32767, 10)},
    };
    for (const SCase& c : cases) {
        CMarkupElement* root = LayOut(m_context, c.element, 100, 50);
        ASSERT_NE(root, nullptr) << c.element;
        EXPECT_EQ(root->Bounds(), c.expected) << c.element;
        markup::Release(root);
    }
}

TEST_F(MarkupLayoutTest, ImagesTakeTheirNaturalSizeScaledDownUniformly)
{
    CTempTree tree;
    WriteSolidPng(tree.PathOf("images/Wide.png"), 40, 20, qRgb(255, 0, 0));
    const std::string source = "file://" + tree.Root() + "\\IMAGES\\wide.png"; // resolved case-insensitively
    struct SCase
    {
        std::string attributes;
        int availableWidth;
        QSize expected;
    };
    const SCase cases[] = {
        {"", 100, QSize(40, 20)},
        {"", 20, QSize(20, 10)},
        {"Width='80'", 100, QSize(80, 40)},
        {"Width='10' Height='30' Stretch='fill'", 100, QSize(10, 30)},
        {"Stretch='None'", 20, QSize(40, 20)}, // natural size, clipped to the slot
    };
    for (const SCase& c : cases) {
        CMarkupElement* root = LayOut(m_context,
                                      "<StackPanel><Image HorizontalAlignment='Left' Source='" + source + "' " +
                                          c.attributes + "/></StackPanel>",
                                      c.availableWidth, 100);
        ASSERT_NE(root, nullptr) << c.attributes;
        EXPECT_EQ(At(root, {0})->Bounds().size(), c.expected) << c.attributes;
        markup::Release(root);
    }
}

TEST_F(MarkupLayoutTest, LongTextIsElidedOrWrappedWithinItsWidth)
{
    CMarkupElement* root =
        LayOutText("<StackPanel><TextBlock Width='100' TextTrimming='CharacterEllipsis' FontSize='14'>"
                   "abcdefghij <Run Foreground='red'>klmnopqrstuvwxyz</Run> 0123456789</TextBlock></StackPanel>",
                   300, 40);
    ASSERT_NE(root, nullptr);
    CMarkupElement* elided = At(root, {0});
    ASSERT_EQ(elided->LaidOutLines().size(), 1u);
    const std::string line = elided->LaidOutLines().front();
    EXPECT_EQ(line.rfind("abcdefghij k", 0), 0u) << line;
    EXPECT_EQ(line.substr(line.size() - 3), "\u2026") << line;
    EXPECT_LE(elided->LaidOutWidth(), 100.0);
    EXPECT_GT(elided->LaidOutWidth(), 80.0) << "as much text as fits";
    markup::Release(m_root);

    // Chinese has no blanks: wrapping breaks anywhere, every line fits.
    root = LayOutText("<StackPanel><TextBlock Width='60' TextWrapping='Wrap' FontSize='12'>"
                      "录制过程中发生意外错误而停止课程已保存</TextBlock></StackPanel>",
                      300, 200);
    ASSERT_NE(root, nullptr);
    CMarkupElement* wrapped = At(root, {0});
    const std::vector<std::string> lines = wrapped->LaidOutLines();
    ASSERT_GE(lines.size(), 3u);
    std::string joined;
    for (const std::string& piece : lines) {
        joined += piece;
    }
    EXPECT_EQ(joined, "录制过程中发生意外错误而停止课程已保存");
    EXPECT_LE(wrapped->LaidOutWidth(), 60.0);
    const int lineHeight = wrapped->DesiredSize().height() / static_cast<int>(lines.size());
    EXPECT_NEAR(lineHeight, 16, 4) << "12-px text";
    markup::Release(m_root);

    // A line break forces a line; blanks around it are dropped.
    root = LayOutText("<TextBlock>one <LineBreak/> two</TextBlock>", 300, 100);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->LaidOutLines(), (std::vector<std::string>{"one", "two"}));
}

} // namespace
