#include "markup/MessageBoxMarkup.h"

#include "markup/tests/MarkupTestSupport.h"

#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

namespace {

// The element at a path of visual child indexes.
CMarkupElement* At(CMarkupElement* root, std::initializer_list<int> path)
{
    CMarkupElement* element = root;
    for (const int index : path) {
        element = element == nullptr ? nullptr : markup::VisualChild(element, index);
    }
    return element;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size())) {
        text.replace(pos, from.size(), to);
    }
}

class MessageBoxMarkupTest : public ::testing::Test
{
protected:
    markup::MessageBoxFace Face(int w, int h, std::string text = "确认删除课程？", std::string picture = "")
    {
        return markup::MessageBoxFace{m_tree.Root(), w, h, "提示", std::move(text), std::move(picture)};
    }

    CTempTree m_tree;
    CMarkupContext m_context;
};

// The builder writes the recorder's message box exactly as the corpus of the
// programs' markup holds it, with the picture folder of this system.
TEST_F(MessageBoxMarkupTest, TheMarkupIsTheProgramsMessageBoxText)
{
    const std::string text =
        "确认删除课程<LineBreak/><Run Foreground='#51ACBE'>物理第一课</Run>？<LineBreak/>此操作不可恢复";
    std::string expected = CorpusMarkup("message-box", m_tree.Root());
    ReplaceAll(expected, m_tree.Root() + "\\images\\", m_tree.Root() + "/images/");
    EXPECT_EQ(markup::BuildMessageBoxMarkup(Face(400, 220, text, "msgbox_ico_warn.png")), expected);

    std::string withoutPicture = CorpusMarkup("message-box-no-icon", m_tree.Root());
    ReplaceAll(withoutPicture, m_tree.Root() + "\\images\\", m_tree.Root() + "/images/");
    markup::MessageBoxFace face = Face(400, 220, "录制过程中发生意外错误而停止。<LineBreak/>课程已保存");
    face.caption = "出错";
    EXPECT_EQ(markup::BuildMessageBoxMarkup(face), withoutPicture) << "the Image element stays, naming the folder";
}

// The rows, the caption block and the text block for the sizes the programs
// use: the template's 396 x 208, the recorder's 434 x 215 and 420 x 220, and
// the clip editor's 400 x 200.
TEST_F(MessageBoxMarkupTest, TheTreeArrangesToItsRowsForEverySize)
{
    WriteSolidPng(m_tree.PathOf("images/msgbox_ico_alert.png"), 30, 30, qRgb(200, 0, 0));
    for (const QSize size : {QSize(396, 208), QSize(434, 215), QSize(420, 220), QSize(400, 200)}) {
        const int w = size.width();
        const int h = size.height();
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        CMarkupElement* root =
            LayOut(m_context, markup::BuildMessageBoxMarkup(Face(w, h, "文本", "msgbox_ico_alert.png")), w, h);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->Bounds(), QRect(0, 0, w, h));
        EXPECT_EQ(At(root, {0, 0})->ArrangedSlot(), QRect(0, 0, w, 40));
        EXPECT_EQ(At(root, {0, 1})->ArrangedSlot(), QRect(0, 40, w, h - 90));
        EXPECT_EQ(At(root, {0, 2})->ArrangedSlot(), QRect(0, h - 50, w, 50));
        EXPECT_EQ(At(root, {0, 0, 0})->Bounds().width(), 400) << "the caption block keeps its width";
        const QRect picture = At(root, {0, 1, 0})->Bounds();
        EXPECT_EQ(picture.size(), QSize(30, 30));
        EXPECT_EQ(picture.x(), 60);
        const QRect text = At(root, {0, 1, 1})->Bounds();
        EXPECT_EQ(text.topLeft(), QPoint(100, 40 + 47));
        EXPECT_EQ(text.width(), w - 150);
        markup::Release(root);

        const QImage image =
            RenderMarkup(m_context, markup::BuildMessageBoxMarkup(Face(w, h, "文本", "msgbox_ico_alert.png")), w, h);
        EXPECT_EQ(image.pixel(0, 0), qRgb(0x29, 0x30, 0x36)) << "frame";
        EXPECT_EQ(image.pixel(w - 1, h - 1), qRgb(0x29, 0x30, 0x36)) << "frame";
        EXPECT_EQ(image.pixel(w / 2, 2), qRgb(0x38, 0x40, 0x46)) << "caption strip";
        EXPECT_EQ(image.pixel(picture.center().x(), picture.center().y()), qRgb(200, 0, 0)) << "picture";
        EXPECT_EQ(image.pixel(w - 5, h - 5), qRgb(255, 255, 255)) << "footer";
    }
}

TEST_F(MessageBoxMarkupTest, WithoutAPictureNothingIsDrawnThereAndTheTextKeepsItsPlace)
{
    // A file named like the folder's contents must not be picked up.
    WriteSolidPng(m_tree.PathOf("images/msgbox_ico_done.png"), 30, 30, qRgb(0, 200, 0));
    const std::string text = markup::BuildMessageBoxMarkup(Face(434, 215));
    EXPECT_NE(text.find("<Image Source='file://" + m_tree.Root() + "/images/' Width='30'"), std::string::npos);
    CMarkupElement* root = LayOut(m_context, text, 434, 215);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(markup::VisualChildCount(At(root, {0, 1})), 2);
    EXPECT_EQ(At(root, {0, 1, 1})->Bounds().topLeft(), QPoint(100, 87));
    const QRect picture = At(root, {0, 1, 0})->Bounds();
    markup::Release(root);
    const QImage image = RenderMarkup(m_context, text, 434, 215);
    for (int y = picture.top(); y <= picture.bottom(); ++y) {
        for (int x = picture.left(); x <= picture.right(); ++x) {
            ASSERT_EQ(image.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
        }
    }
}

TEST_F(MessageBoxMarkupTest, TheCaptionIsPlainTextAndTheTextIsMarkup)
{
    markup::MessageBoxFace face = Face(434, 215, "删除<Run Foreground='red'>O'Neil &amp; 张</Run>?");
    face.caption = "It's <b> & 'co'";
    CMarkupElement* root = LayOut(m_context, markup::BuildMessageBoxFaceMarkup(face), 434, 215);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(At(root, {0, 0, 0})->PlainText(), "It's <b> & 'co'");
    EXPECT_EQ(At(root, {0, 1, 1})->PlainText(), "删除O'Neil & 张?");
    markup::Release(root);
}

// A text that does not parse would leave the whole face blank; it shows as
// plain text instead, in the same place, with the caption strip drawn.
TEST_F(MessageBoxMarkupTest, ATextThatDoesNotParseShowsAsPlainText)
{
    for (const std::string bad : {"未闭合 <Run Foreground='red'>课程", "a </TextBlock> b", "<Unknown/>"}) {
        SCOPED_TRACE(bad);
        const markup::MessageBoxFace face = Face(434, 215, bad);
        CMarkupElement* broken = markup::Parse(m_context, markup::BuildMessageBoxMarkup(face));
        EXPECT_EQ(broken, nullptr) << "the face as written would be blank";
        markup::Release(broken);

        const std::string shown = markup::BuildMessageBoxFaceMarkup(face);
        CMarkupElement* root = LayOut(m_context, shown, 434, 215);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(At(root, {0, 1, 1})->PlainText(), bad);
        EXPECT_EQ(At(root, {0, 1, 1})->Bounds().topLeft(), QPoint(100, 87));
        markup::Release(root);
        EXPECT_EQ(RenderMarkup(m_context, shown, 434, 215).pixel(200, 2), qRgb(0x38, 0x40, 0x46));
    }
    const markup::MessageBoxFace good = Face(434, 215, "第一行<LineBreak/>第二行");
    EXPECT_EQ(markup::BuildMessageBoxFaceMarkup(good), markup::BuildMessageBoxMarkup(good));
}

TEST_F(MessageBoxMarkupTest, PlacementCentresBigEnoughBoxesAboveTheMiddle)
{
    struct Case
    {
        CSize box;
        CSize minimum;
        std::optional<CPoint> place;
    };
    const CSize screen(1366, 768);
    const CSize recorder(395, 215);
    const CSize editor(401, 200);
    const Case cases[] = {
        {{434, 215}, recorder, CPoint(466, 258)}, // (768 - 215 - 22) / 2 = 265, less 7
        {{420, 220}, recorder, CPoint(473, 256)}, {{395, 215}, recorder, CPoint(485, 258)},
        {{500, 200}, recorder, std::nullopt}, // both limits must be met
        {{394, 300}, recorder, std::nullopt},     {{400, 200}, editor, std::nullopt},
        {{401, 200}, editor, CPoint(482, 266)},   {{400, 760}, recorder, CPoint(483, 0)}, // y = -7: not positive
        {{400, 746}, recorder, CPoint(483, 0)},                                           // y = 0
        {{400, 732}, recorder, CPoint(483, 7)},                                           // y = 7 stays
        {{400, 730}, recorder, CPoint(483, 1)},                                           // y = 8 becomes 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.box.cx) + " x " + std::to_string(c.box.cy));
        const std::optional<CPoint> place = markup::PlaceMessageBox(c.box, c.minimum, screen, 22);
        ASSERT_EQ(place.has_value(), c.place.has_value());
        if (place) {
            EXPECT_EQ(place->x, c.place->x);
            EXPECT_EQ(place->y, c.place->y);
        }
    }
}

} // namespace
