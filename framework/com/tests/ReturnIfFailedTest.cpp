#include "framework/com/ReturnIfFailed.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs a chain of steps whose results are given; records which steps ran.
// The last statement returns a marker that says the whole chain went through.
constexpr HRESULT CHAIN_DONE = 7;

struct Chain
{
    std::vector<HRESULT> results;
    int calls = 0;

    HRESULT Step() { return results.at(calls++); }

    HRESULT RunPassingFailures()
    {
        RETURN_IF_FAILED(Step());
        RETURN_IF_FAILED(Step());
        return CHAIN_DONE;
    }

    HRESULT RunMappingFailures()
    {
        RETURN_IF_FAILED(Step(), SELFREG_E_TYPELIB);
        RETURN_IF_FAILED(Step(), SELFREG_E_CLASS);
        return CHAIN_DONE;
    }

    // The macro as the sole statement of an unbraced if with an else.
    HRESULT RunUnderIf(bool check)
    {
        if (check)
            RETURN_IF_FAILED(Step());
        else
            return S_FALSE;
        return CHAIN_DONE;
    }
};

TEST(ReturnIfFailedTest, AFailureEndsTheChainWithItsOwnCodeOrTheGivenOne)
{
    struct Case
    {
        std::vector<HRESULT> results;
        HRESULT passed; // what the chain returns passing failures on
        HRESULT mapped; // what it returns mapping them
        int calls;      // steps that ran
    } cases[] = {
        {{S_OK, S_OK}, CHAIN_DONE, CHAIN_DONE, 2},
        {{S_FALSE, 2}, CHAIN_DONE, CHAIN_DONE, 2}, // every code not below zero is a success
        {{E_NOINTERFACE, S_OK}, E_NOINTERFACE, SELFREG_E_TYPELIB, 1},
        {{S_OK, E_FAIL}, E_FAIL, SELFREG_E_CLASS, 2},
        {{DISP_E_TYPEMISMATCH, E_FAIL}, DISP_E_TYPEMISMATCH, SELFREG_E_TYPELIB, 1},
    };
    for (const Case& c : cases) {
        Chain passing{c.results};
        EXPECT_EQ(passing.RunPassingFailures(), c.passed) << "case " << &c - cases;
        EXPECT_EQ(passing.calls, c.calls) << "each step runs once, and none after a failure";

        Chain mapping{c.results};
        EXPECT_EQ(mapping.RunMappingFailures(), c.mapped) << "case " << &c - cases;
        EXPECT_EQ(mapping.calls, c.calls);
    }
}

TEST(ReturnIfFailedTest, IsOneStatementUnderAnUnbracedIf)
{
    Chain failing{{E_FAIL}};
    EXPECT_EQ(failing.RunUnderIf(true), E_FAIL);
    Chain passing{{S_OK}};
    EXPECT_EQ(passing.RunUnderIf(true), CHAIN_DONE);
    Chain skipped{{}};
    EXPECT_EQ(skipped.RunUnderIf(false), S_FALSE);
    EXPECT_EQ(skipped.calls, 0);
}

} // namespace
