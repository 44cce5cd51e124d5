#include "lectern/core/PresentationSlides.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> SlideTitles(const char* xml)
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(xml));
    std::vector<std::string> titles;
    for (const pugi::xpath_node& slide : SelectSlideNodes(document)) {
        titles.emplace_back(slide.node().child("title").text().as_string());
    }
    return titles;
}

TEST(PresentationSlidesTest, OnlyTheSlidesOfThePresentationsSlideListInDocumentOrder)
{
    struct Case
    {
        const char* name;
        const char* xml;
        std::vector<std::string> titles;
    };
    const std::vector<Case> cases = {
        {"the slide list",
         "<presentation><slides><slide><title>一</title></slide><slide><title>二</title></slide>"
         "<slide><title>三</title></slide></slides></presentation>",
         {"一", "二", "三"}},
        {"two slide lists, in document order",
         "<presentation><slides><slide><title>a</title></slide></slides>"
         "<slides><slide><title>b</title></slide></slides></presentation>",
         {"a", "b"}},
        {"slides elsewhere are not the chapter's",
         "<presentation><slide><title>x</title></slide><properties><slides><slide><title>y</title></slide>"
         "</slides></properties><slides><slide><title>z</title><slide><title>w</title></slide></slide></slides>"
         "</presentation>",
         {"z"}},
        {"another root", "<course><slides><slide><title>x</title></slide></slides></course>", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SlideTitles(c.xml), c.titles);
    }
}

} // namespace
