#include "markup/tests/MarkupTestSupport.h"

#include "tests/support/TempTree.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

bool IsTransparent(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0) {
                return false;
            }
        }
    }
    return true;
}

void ExpectColourNear(QRgb actual, const QColor& expected, int tolerance, const std::string& where)
{
    EXPECT_NEAR(qRed(actual), expected.red(), tolerance) << where;
    EXPECT_NEAR(qGreen(actual), expected.green(), tolerance) << where;
    EXPECT_NEAR(qBlue(actual), expected.blue(), tolerance) << where;
    EXPECT_EQ(qAlpha(actual), 255) << where;
}

class MarkupRenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WriteSolidPng(m_tree.PathOf("images/logo.png"), 80, 30, qRgb(255, 0, 0));
        WriteSolidPng(m_tree.PathOf("images/btn.png"), 8, 4, qRgb(0, 0, 255));
        m_program = m_tree.Root();
    }

    std::string Picture(const std::string& name) const { return "file://" + m_program + "\\images\\" + name; }

    CTempTree m_tree;
    std::string m_program;
    CMarkupContext m_context;
};

TEST_F(MarkupRenderTest, IrregularFormsRenderLikeTheirRegularForms)
{
    const std::string btn = Picture("btn.png");
    const std::pair<std::string, std::string> pairs[] = {
        {"<StackPanel Margin='2,3,0,0'Background='red' Width='20'Height='10'/>",
         "<StackPanel Margin='2,3,0,0' Background='red' Width='20' Height='10'/>"},
        {"<StackPanel><Image Source='" + btn + "' Width='30' Height='20'Stretch='fill' /></StackPanel>",
         "<StackPanel><Image Source='" + btn + "' Width='30' Height='20' Stretch='Fill'/></StackPanel>"},
        {"\t <StackPanel Grid.Row = '0' Orientation='horizontal'>\t\t<Rectangle Fill='white' Width='5'/>\n"
         "  <Rectangle Fill='Darkgray' Width='5'/>\t</StackPanel>\t",
         "<StackPanel Orientation='Horizontal'><Rectangle Fill='#FFFFFF' Width='5'/>"
         "<Rectangle Fill='#A9A9A9' Width='5'/></StackPanel>"},
        {"<Border Width='30' Height='20' BorderThickness='1' Background='white' BorderBrush='#DFDFDF' "
         "Background='white'></Border>",
         "<Border Width='30' Height='20' BorderThickness='1' Background='White' BorderBrush='#dfdfdf'/>"},
        {"<Rectangle Width=\"12\" Height=\"6\" Fill=\"#f00\" VerticalAlignment='TOP' HorizontalAlignment='left'/>",
         "<Rectangle Width='12' Height='6' Fill='#FF0000' VerticalAlignment='Top' HorizontalAlignment='Left'/>"},
        {"<Grid><Grid.RowDefinitions><RowDefinition Height='10'/><RowDefinition Height='10'/></Grid.RowDefinitions>"
         "<Rectangle Grid.Row='2' Fill='red'/></Grid>",
         "<Grid><Grid.RowDefinitions><RowDefinition Height='10'/><RowDefinition Height='10'/></Grid.RowDefinitions>"
         "<Rectangle Grid.Row='1' Fill='red'/></Grid>"},
        {"<TextBlock Foreground='black' TextAlignment='center'>  Hi \t\n there  </TextBlock>",
         "<TextBlock Foreground='#000000' TextAlignment='Center' Text='Hi there'/>"},
        {"<TextBlock Text='&#x4E2D;&#25991; &amp; x'/>", "<TextBlock Text='中文 &amp; x'/>"},
    };
    for (const auto& [irregular, regular] : pairs) {
        const QImage a = RenderMarkup(m_context, irregular, 60, 40);
        const QImage b = RenderMarkup(m_context, regular, 60, 40);
        EXPECT_FALSE(IsTransparent(b)) << regular;
        EXPECT_TRUE(a == b) << irregular;
    }
}

TEST_F(MarkupRenderTest, TextThatDoesNotParsePaintsNothing)
{
    for (const char* text : {"", "<StackPanel Background='red'>", "<Bogus Background='red'/>"}) {
        EXPECT_TRUE(IsTransparent(RenderMarkup(m_context, text, 20, 20))) << text;
    }
}

TEST_F(MarkupRenderTest, ProgressBarGradientRunsToNinetyPercentOfItsColour)
{
    const QImage image = RenderMarkup(m_context, CorpusMarkup("progress-bar", m_program), 202, 12);
    const QColor bar(0x51, 0xAC, 0xBE);
    const QColor rest(0xEA, 0xEA, 0xEA);
    // Rows 1..10 inside the 1-px frame; the colour falls off by 10 % over the rows.
    const auto at = [](const QColor& c, double t) {
        const double k = 1.0 - 0.1 * t;
        return QColor(int(c.red() * k + 0.5), int(c.green() * k + 0.5), int(c.blue() * k + 0.5));
    };
    ExpectColourNear(image.pixel(20, 1), at(bar, 0.05), 2, "bar top row");
    ExpectColourNear(image.pixel(20, 10), at(bar, 0.95), 2, "bar bottom row");
    ExpectColourNear(image.pixel(120, 1), at(rest, 0.05), 2, "rest top row");
    ExpectColourNear(image.pixel(120, 10), at(rest, 0.95), 2, "rest bottom row");
    ExpectColourNear(image.pixel(50, 5), at(bar, 0.45), 2, "last bar column");
    ExpectColourNear(image.pixel(51, 5), at(rest, 0.45), 2, "first rest column");
    for (const QPoint p : {QPoint(0, 0), QPoint(201, 11), QPoint(100, 0), QPoint(0, 6), QPoint(201, 6)}) {
        ExpectColourNear(image.pixel(p), QColor(0xD3, 0xD3, 0xD3), 0, "frame");
    }
}

TEST_F(MarkupRenderTest, MessageBoxFrameIsOnItsOutermostPixels)
{
    const QImage image = RenderMarkup(m_context, CorpusMarkup("message-box", m_program), 400, 220);
    const QColor frame(0x29, 0x30, 0x36);
    for (const QPoint p : {QPoint(0, 0), QPoint(399, 0), QPoint(0, 219), QPoint(399, 219), QPoint(200, 0),
                           QPoint(0, 100), QPoint(399, 100), QPoint(200, 219)}) {
        ExpectColourNear(image.pixel(p), frame, 0, "frame");
    }
    ExpectColourNear(image.pixel(1, 1), QColor(0x38, 0x40, 0x46), 0, "caption row inside the frame");
    ExpectColourNear(image.pixel(398, 39), QColor(0x38, 0x40, 0x46), 0, "caption row's last pixel");
    ExpectColourNear(image.pixel(1, 40), QColor(255, 255, 255), 0, "text row");
    ExpectColourNear(image.pixel(398, 218), QColor(255, 255, 255), 0, "button row");
}

TEST_F(MarkupRenderTest, AMissingPictureKeepsTheLayoutAndDrawsNothing)
{
    const std::string withLogo = CorpusMarkup("title-bar", m_program);
    std::string withoutLogo = withLogo;
    withoutLogo.replace(withoutLogo.find("logo.png"), 8, "gone.png");
    const QImage a = RenderMarkup(m_context, withLogo, 900, 50);
    const QImage b = RenderMarkup(m_context, withoutLogo, 900, 50);
    ExpectColourNear(a.pixel(30, 20), QColor(255, 0, 0), 0, "logo drawn");
    ExpectColourNear(b.pixel(30, 20), QColor(0x38, 0x40, 0x46), 0, "no logo: the panel shows");
    for (const QImage* image : {&a, &b}) {
        ExpectColourNear(image->pixel(788, 9), QColor(0x4A, 0x4F, 0x55), 0, "line top");
        ExpectColourNear(image->pixel(788, 38), QColor(0x4A, 0x4F, 0x55), 0, "line bottom");
        ExpectColourNear(image->pixel(789, 20), QColor(0x38, 0x40, 0x46), 0, "one pixel wide");
        ExpectColourNear(image->pixel(788, 39), QColor(0x38, 0x40, 0x46), 0, "30 pixels high");
    }
}

TEST_F(MarkupRenderTest, AShortenedElementClipsItsChildrenAndACanvasDoesNot)
{
    // A 40-px panel whose content is 50 px: rows 40..49 stay empty.
    const QImage clipped =
        RenderMarkup(m_context,
                     "<StackPanel><StackPanel Height='40'><StackPanel Height='30' Background='blue'/>"
                     "<StackPanel Height='20' Background='red'/></StackPanel></StackPanel>",
                     20, 60);
    ExpectColourNear(clipped.pixel(5, 35), QColor(255, 0, 0), 0, "inside the 40 px");
    EXPECT_EQ(qAlpha(clipped.pixel(5, 45)), 0) << "clipped away";

    // The page-jump label draws its 80 x 20 box from a 0 x 0 canvas.
    const QImage label = RenderMarkup(m_context, CorpusMarkup("page-jump-label", m_program), 100, 20);
    ExpectColourNear(label.pixel(0, 0), QColor(0, 0, 0), 0, "box stroke");
    ExpectColourNear(label.pixel(78, 18), QColor(0xEB, 0xEB, 0xEB), 0, "box fill below the texts");
    ExpectColourNear(label.pixel(48, 1), QColor(255, 0, 0), 0, "cell stroke");
    ExpectColourNear(label.pixel(55, 10), QColor(255, 255, 255), 0, "cell fill");
}

TEST_F(MarkupRenderTest, SettersChangeTheNextPaint)
{
    CMarkupElement* root =
        markup::Parse(m_context, "<StackPanel Background='white'><TextBlock Text='x' FontSize='30' Foreground='black'/>"
                                 "<Image Source='" +
                                     Picture("btn.png") + "' Width='8' Height='4' Stretch='Fill'/></StackPanel>");
    ASSERT_NE(root, nullptr);
    const auto paint = [root] {
        QImage image(40, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        markup::DrawingContext measuring = markup::MeasuringContext();
        markup::Measure(root, measuring, 40, 60);
        markup::Arrange(root, QRect(0, 0, 40, 60));
        QPainter painter(&image);
        markup::DrawingContext dc{&painter};
        markup::Render(root, dc);
        return image;
    };
    const auto count = [](const QImage& image, QRgb colour) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                n += image.pixel(x, y) == colour;
            }
        }
        return n;
    };
    QImage before = paint();
    EXPECT_GT(count(before, qRgb(0, 0, 0)), 0);
    EXPECT_EQ(count(before, qRgb(0, 0, 255)), 8 * 4);

    markup::SetBackground(root, RGB(0, 128, 0));
    markup::SetForeground(markup::VisualChild(root, 0), RGB(255, 0, 0));
    markup::SetText(markup::VisualChild(root, 0), "xx");
    markup::SetWidth(markup::VisualChild(root, 1), 16);
    markup::SetHeight(markup::VisualChild(root, 1), 8);
    QImage after = paint();
    EXPECT_EQ(count(after, qRgb(255, 255, 255)), 0);
    EXPECT_GT(count(after, qRgb(0, 128, 0)), 0);
    EXPECT_EQ(count(after, qRgb(0, 0, 0)), 0);
    EXPECT_GT(count(after, qRgb(255, 0, 0)), count(before, qRgb(0, 0, 0))) << "two red glyphs for one black";
    EXPECT_EQ(count(after, qRgb(0, 0, 255)), 16 * 8);

    markup::SetSource(markup::VisualChild(root, 1), Picture("logo.png"));
    after = paint();
    EXPECT_EQ(count(after, qRgb(0, 0, 255)), 0);
    EXPECT_EQ(count(after, qRgb(255, 0, 0)) > 16 * 8, true);
    markup::Release(root);
}

TEST_F(MarkupRenderTest, ReleasingTheLastReferenceFreesTheTree)
{
    const int live = CMarkupElement::LiveCount();
    CMarkupElement* root = markup::Parse(m_context, CorpusMarkup("course-row", m_program));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(CMarkupElement::LiveCount(), live + 21);
    root->AddRef();
    markup::Release(root);
    EXPECT_EQ(CMarkupElement::LiveCount(), live + 21);
    markup::Release(root);
    EXPECT_EQ(CMarkupElement::LiveCount(), live);
}

TEST_F(MarkupRenderTest, FillRectPaintsSolid)
{
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    markup::DrawingContext dc{&painter};
    markup::FillRect(dc, QRect(2, 2, 3, 3), RGB(10, 20, 30));
    painter.end();
    ExpectColourNear(image.pixel(2, 2), QColor(10, 20, 30), 0, "inside");
    ExpectColourNear(image.pixel(4, 4), QColor(10, 20, 30), 0, "inside");
    EXPECT_EQ(qAlpha(image.pixel(5, 5)), 0);
}

} // namespace
