#include "framework/gfx/ProgramResources.h"

#include <gtest/gtest.h>

#include <QImage>

#include <fstream>
#include <iterator>

namespace {

// The test program embeds these two pictures as PNG 101 and 102.
const std::string PICTURES = TAVRO_SOURCE_DIR "/resources/Template/Basic/model/images/";

std::vector<std::uint8_t> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ProgramResourcesTest, FindsEmbeddedResourcesByTypeAndIdOnly)
{
    struct Case
    {
        std::string type;
        unsigned id;
        std::string file; // empty: no such resource
    };
    const Case cases[] = {
        {"PNG", 101, "m_03.png"}, {"PNG", 102, "m_07.png"}, {"PNG", 103, ""},
        {"png", 101, ""},         {"JPG", 101, ""},         {"../tavro/PNG", 101, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type + " " + std::to_string(c.id));
        std::vector<std::uint8_t> bytes;
        ASSERT_EQ(CProgramResources::Read(c.type, c.id, bytes), !c.file.empty());
        const std::unique_ptr<CImage> image = CProgramResources::LoadImage(c.type, c.id);
        ASSERT_EQ(image != nullptr, !c.file.empty());
        if (c.file.empty())
            continue;
        EXPECT_EQ(bytes, FileBytes(PICTURES + c.file));
        const QImage expected = QImage(QString::fromStdString(PICTURES + c.file));
        EXPECT_EQ(image->GetWidth(), expected.width());
        EXPECT_EQ(image->GetHeight(), expected.height());
    }
}

} // namespace
