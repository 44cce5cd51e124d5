#include "markup/MarkupPicture.h"

#include "markup/Markup.h"
#include "markup/tests/MarkupTestSupport.h"

#include "framework/gfx/Bitmap.h"
#include "framework/gfx/DC.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

constexpr COLORREF WHITE = RGB(255, 255, 255);
constexpr COLORREF BLUE_GREY = RGB(166, 175, 201);

// A list row like the course lists': pictures, a trimmed title, a status
// text, the upload line that grows, over a panel background.
std::string Row(const std::string& program, const std::string& title, int lineWidth, const std::string& icon,
                const std::string& panel)
{
    return "<StackPanel Background='" + panel +
           "' Width='300' Height='40'><StackPanel Orientation='Horizontal' Height='38'>"
           "<Image Width='20' Height='20' Margin='9,0,9,0' Source='file://" +
           program + "\\images\\" + icon +
           "'/><TextBlock FontSize='14' Width='150' Foreground='#454545' TextTrimming='CharacterEllipsis' "
           "VerticalAlignment='Center'>" +
           title +
           "</TextBlock><TextBlock Name='state' FontSize='12' Width='60' Foreground='#b9b9b9' "
           "TextAlignment='Right' VerticalAlignment='Center'>12.5%</TextBlock></StackPanel>"
           "<StackPanel Background='#96E700' Height='2' Width='" +
           std::to_string(lineWidth) + "' HorizontalAlignment='Left'/></StackPanel>";
}

class MarkupPictureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WriteSolidPng(m_tree.PathOf("images/a.png"), 20, 20, qRgb(255, 0, 0));
        WriteSolidPng(m_tree.PathOf("images/b.png"), 20, 20, qRgb(0, 0, 255));
        m_program = m_tree.Root();
    }

    // The surface after drawing the tree into rect through the picture.
    QImage ThroughPicture(CMarkupPicture& picture, CMarkupElement* element, const CRect& rect, COLORREF background)
    {
        CBitmap surface;
        surface.CreateBitmap(320, 120);
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        dc.SelectObject(&surface);
        dc.FillSolidRect(CRect(0, 0, 320, 120), RGB(1, 2, 3));
        picture.Draw(element, dc, rect, background);
        return surface.Image().copy();
    }

    // The surface after a fresh tree of the markup is drawn straight into rect.
    QImage Direct(const std::string& markup, const CRect& rect, COLORREF background)
    {
        CBitmap surface;
        surface.CreateBitmap(320, 120);
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        dc.SelectObject(&surface);
        dc.FillSolidRect(CRect(0, 0, 320, 120), RGB(1, 2, 3));
        dc.FillSolidRect(rect, background);
        CMarkupElement* element = markup::Parse(m_context, markup);
        markup::Measure(element, rect.Width(), rect.Height());
        markup::Arrange(element, rect);
        markup::Render(element, dc);
        markup::Release(element);
        return surface.Image().copy();
    }

    CTempTree m_tree;
    std::string m_program;
    CMarkupContext m_context;
};

// Every change of a drawn tree shows on the next draw exactly as a fresh tree
// of the changed markup draws, and so do a new place, size or background.
TEST_F(MarkupPictureTest, ADrawAfterAChangeLooksLikeAFreshTreeOfTheChange)
{
    const CRect row(10, 20, 310, 60);
    struct SCase
    {
        const char* what;
        std::function<void(CMarkupElement*)> change;
        std::string expected;
        CRect rect;
        COLORREF background;
    };
    const std::string program = m_program;
    auto child = [](CMarkupElement* root, int first, int second) {
        CMarkupElement* element = markup::VisualChild(root, first);
        return second < 0 ? element : markup::VisualChild(element, second);
    };
    const SCase cases[] = {
        {"nothing", [](CMarkupElement*) {}, Row(program, "代数 一", 0, "a.png", "#F5F5F5"), row, WHITE},
        {"upload line grows", [&](CMarkupElement* r) { markup::SetWidth(child(r, 1, -1), 120); },
         Row(program, "代数 一", 120, "a.png", "#F5F5F5"), row, WHITE},
        {"title renamed", [&](CMarkupElement* r) { markup::SetText(child(r, 0, 1), "几何 的 一个 很长 很长 的 名字"); },
         Row(program, "几何 的 一个 很长 很长 的 名字", 0, "a.png", "#F5F5F5"), row, WHITE},
        {"icon swapped",
         [&](CMarkupElement* r) { markup::SetSource(child(r, 0, 0), "file://" + program + "\\images\\b.png"); },
         Row(program, "代数 一", 0, "b.png", "#F5F5F5"), row, WHITE},
        {"panel colour", [&](CMarkupElement* r) { markup::SetBackground(r, RGB(0xEB, 0xEB, 0xEB)); },
         Row(program, "代数 一", 0, "a.png", "#EBEBEB"), row, WHITE},
        {"row moved", [](CMarkupElement*) {}, Row(program, "代数 一", 0, "a.png", "#F5F5F5"), CRect(10, 70, 310, 110),
         WHITE},
        {"row narrower", [](CMarkupElement*) {}, Row(program, "代数 一", 0, "a.png", "#F5F5F5"), CRect(10, 20, 200, 60),
         WHITE},
        {"row selected", [](CMarkupElement*) {}, Row(program, "代数 一", 0, "a.png", "#F5F5F5"), row, BLUE_GREY},
    };
    for (const SCase& c : cases) {
        CMarkupElement* element = markup::Parse(m_context, Row(program, "代数 一", 0, "a.png", "#F5F5F5"));
        ASSERT_NE(element, nullptr);
        CMarkupPicture picture;
        ThroughPicture(picture, element, row, WHITE);
        c.change(element);
        const QImage drawn = ThroughPicture(picture, element, c.rect, c.background);
        EXPECT_TRUE(drawn == Direct(c.expected, c.rect, c.background)) << c.what;
        EXPECT_TRUE(picture.IsKept()) << c.what;
        markup::Release(element);
    }
}

TEST_F(MarkupPictureTest, RevisionsChangeWithTheTreeAndNeverRepeatAcrossTrees)
{
    CMarkupElement* first = markup::Parse(m_context, Row(m_program, "a", 0, "a.png", "#F5F5F5"));
    CMarkupElement* second = markup::Parse(m_context, Row(m_program, "a", 0, "a.png", "#F5F5F5"));
    const std::uint64_t before = markup::Revision(first);
    EXPECT_NE(before, markup::Revision(second));
    markup::Measure(first, 300, 40);
    markup::Arrange(first, CRect(0, 0, 300, 40));
    EXPECT_EQ(markup::Revision(first), before) << "laying out is no change";
    markup::SetText(markup::VisualChild(markup::VisualChild(first, 0), 2), "50.0%");
    EXPECT_NE(markup::Revision(first), before);
    EXPECT_NE(markup::Revision(first), markup::Revision(second));
    markup::Release(first);
    markup::Release(second);
}

} // namespace
