#include "framework/com/Guid.h"

#include <gtest/gtest.h>

namespace {

TEST(GuidTest, FormatsUpperCaseAndParsesAnyCase)
{
    const GUID control{0xDC1E7FFB, 0xB368, 0x46F6, {0xA8, 0x83, 0x41, 0x59, 0x01, 0xA7, 0x76, 0x72}};
    EXPECT_EQ(GuidToString(control), "{DC1E7FFB-B368-46F6-A883-415901A77672}");
    EXPECT_EQ(GuidFromString("{dc1e7ffb-b368-46f6-a883-415901a77672}"), control);
    EXPECT_EQ(GuidFromString(GuidToString(control)), control);
}

TEST(GuidTest, RejectsAnythingButTheBracedForm)
{
    for (const char* text : {"", "DC1E7FFB-B368-46F6-A883-415901A77672", "{DC1E7FFB-B368-46F6-A883-415901A7767}",
                             "{DC1E7FFB-B368-46F6-A883-415901A7767G}", "{DC1E7FFBB368-46F6-A883-415901A776722}",
                             "{DC1E7FFB-B368-46F6-A883-415901A77672", "{ C1E7FFB-B368-46F6-A883-415901A77672}"})
        EXPECT_FALSE(GuidFromString(text).has_value()) << text;
}

} // namespace
