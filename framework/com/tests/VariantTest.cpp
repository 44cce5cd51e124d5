#include "framework/com/Variant.h"

#include "tests/support/TestLocale.h"

#include <gtest/gtest.h>

namespace {

struct CoercionCase
{
    CVariant From;
    VARTYPE To;
    HRESULT Expected;
    CVariant Result;
};

TEST(VariantTest, CoercesBetweenKindsWithRangeChecks)
{
    const CoercionCase cases[] = {
        {CVariant(std::int32_t(32767)), VT_I2, S_OK, CVariant(std::int16_t(32767))},
        {CVariant(std::int32_t(32768)), VT_I2, DISP_E_OVERFLOW, {}},
        {CVariant(std::int32_t(-32769)), VT_I2, DISP_E_OVERFLOW, {}},
        {CVariant(2.5), VT_I4, S_OK, CVariant(std::int32_t(2))}, // halves round to even
        {CVariant(3.5), VT_I4, S_OK, CVariant(std::int32_t(4))},
        {CVariant(-1.5f), VT_I2, S_OK, CVariant(std::int16_t(-2))},
        {CVariant(3e10), VT_I4, DISP_E_OVERFLOW, {}},
        {CVariant("42"), VT_I4, S_OK, CVariant(std::int32_t(42))},
        {CVariant(" 7 "), VT_I2, S_OK, CVariant(std::int16_t(7))},
        {CVariant("0.25"), VT_R8, S_OK, CVariant(0.25)},
        {CVariant("abc"), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {CVariant(""), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {CVariant("12abc"), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {CVariant(true), VT_I4, S_OK, CVariant(std::int32_t(-1))},
        {CVariant(false), VT_I2, S_OK, CVariant(std::int16_t(0))},
        {CVariant(std::int32_t(5)), VT_BOOL, S_OK, CVariant(true)},
        {CVariant(std::int32_t(0)), VT_BOOL, S_OK, CVariant(false)},
        {CVariant("TRUE"), VT_BOOL, S_OK, CVariant(true)},
        {CVariant("false"), VT_BOOL, S_OK, CVariant(false)},
        {CVariant(std::int16_t(-3)), VT_BSTR, S_OK, CVariant("-3")},
        {CVariant(1.5), VT_BSTR, S_OK, CVariant("1.5")},
        {CVariant(0.1f), VT_BSTR, S_OK, CVariant("0.1")},
        {CVariant(true), VT_BSTR, S_OK, CVariant("True")},
        {CVariant(), VT_I4, S_OK, CVariant(std::int32_t(0))},
        {CVariant(), VT_BSTR, S_OK, CVariant("")},
        {CVariant(std::int32_t(1)), VT_DISPATCH, DISP_E_TYPEMISMATCH, {}},
        {CVariant("x"), VT_VARIANT, S_OK, CVariant("x")},
    };
    for (const CoercionCase& c : cases) {
        SCOPED_TRACE(c.From.ToDisplayText() + " -> " + std::to_string(c.To));
        CVariant out;
        EXPECT_EQ(c.From.ChangeType(c.To, out), c.Expected);
        if (c.Expected == S_OK) {
            EXPECT_EQ(out.Type(), c.Result.Type());
            EXPECT_EQ(out, c.Result);
        }
    }
}

TEST(VariantTest, NumbersIgnoreTheUserLocale)
{
    // A desktop locale with a decimal comma must not change wire texts.
    ASSERT_TRUE(UseCommaDecimalLocale());
    CVariant text;
    ASSERT_EQ(CVariant(2.75).ChangeType(VT_BSTR, text), S_OK);
    CVariant number;
    ASSERT_EQ(CVariant("2.75").ChangeType(VT_R8, number), S_OK);
    RestoreCLocale();
    EXPECT_EQ(text.Text(), "2.75");
    EXPECT_EQ(number.R8(), 2.75);
}

} // namespace
