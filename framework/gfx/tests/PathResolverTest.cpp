#include "framework/gfx/PathResolver.h"
#include "framework/gfx/Image.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <QImage>

#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(PathResolverTest, NormalisesSeparatorsAndTheFileScheme)
{
    struct Case
    {
        const char* input;
        const char* normalised;
    };
    const Case cases[] = {
        {"file:///opt/app\\images\\logo.png", "/opt/app/images/logo.png"},
        {"/opt/app\\\\images//x.png", "/opt/app/images/x.png"},
        {"relative\\dir\\a.png", "relative/dir/a.png"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CPathResolver::Normalise(c.input), c.normalised) << c.input;
    }
}

TEST(PathResolverTest, MatchesEachComponentIgnoringCaseWhenTheExactPathIsMissing)
{
    CTempTree tree;
    tree.WriteFile("Images/scrollbar/scroll.png", "x");
    tree.WriteFile("Images/LoGo.png", "y");
    const std::string root = tree.Root();
    struct Case
    {
        std::string input;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"file://" + root + "\\images\\scrollbar\\scroll.png", root + "/Images/scrollbar/scroll.png"},
        {root + "/IMAGES/SCROLLBAR/Scroll.PNG", root + "/Images/scrollbar/scroll.png"},
        {"file://" + root + "\\images\\logo.png", root + "/Images/LoGo.png"},
        {root + "/Images/LoGo.png", root + "/Images/LoGo.png"},
        {root + "/images/missing.png", root + "/images/missing.png"},
        {root + "/nothing/../Images/LoGo.png", root + "/nothing/../Images/LoGo.png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CPathResolver::Resolve(c.input), c.expected) << c.input;
    }
}

TEST(PathResolverTest, ImagesLoadThroughTheResolverAndSaveAsJpeg)
{
    CTempTree tree;
    tree.MakeFolder("Images");
    QImage picture(8, 6, QImage::Format_ARGB32);
    picture.fill(QColor(10, 200, 30));
    ASSERT_TRUE(picture.save(QString::fromStdString(tree.PathOf("Images/Pic.png"))));
    CImage image;
    ASSERT_TRUE(image.Load("file://" + tree.Root() + "\\images\\pic.png"));
    EXPECT_EQ(image.GetWidth(), 8);
    EXPECT_EQ(image.GetHeight(), 6);
    EXPECT_FALSE(image.Load(tree.PathOf("none.png")));
    EXPECT_TRUE(image.IsNull());
    EXPECT_FALSE(image.LoadFromMemory("not a picture", 13));

    ASSERT_TRUE(image.Load(tree.PathOf("Images/Pic.png")));
    const std::string jpeg = tree.PathOf("out.jpg");
    ASSERT_TRUE(image.SaveJpeg(jpeg, 95));
    CImage reloaded;
    ASSERT_TRUE(reloaded.Load(jpeg));
    const QColor centre = reloaded.Image().pixelColor(4, 3);
    EXPECT_NEAR(centre.green(), 200, 8);

    // A link planted at the target is replaced; the file it points to stays.
    tree.WriteFile("victim.txt", "keep");
    const std::string planted = tree.PathOf("planted.jpg");
    ASSERT_EQ(::symlink(tree.PathOf("victim.txt").c_str(), planted.c_str()), 0);
    ASSERT_TRUE(image.SaveJpeg(planted, 95));
    EXPECT_EQ(ReadFileText(tree.PathOf("victim.txt")), "keep");
    struct stat info
    {
    };
    ASSERT_EQ(::lstat(planted.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_TRUE(reloaded.Load(planted));
}

} // namespace
