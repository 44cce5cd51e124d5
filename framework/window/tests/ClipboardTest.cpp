#include "framework/window/Clipboard.h"
#include "framework/window/tests/GuiTestSupport.h"
#include "framework/window/tests/ProbeWnd.h"

namespace {

class CClipboardTest : public CGuiTest
{
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        ASSERT_TRUE(m_first.CreateTop(10, 10, 50, 50));
        ASSERT_TRUE(m_second.CreateTop(70, 10, 50, 50));
    }
    void TearDown() override
    {
        ::CloseClipboard();
        m_first.DestroyWindow();
        m_second.DestroyWindow();
        CGuiTest::TearDown();
    }
    CProbeWnd m_first;
    CProbeWnd m_second;
};

TEST_F(CClipboardTest, OneWindowAtATimeHasItOpen)
{
    ASSERT_TRUE(::OpenClipboard(m_first.m_hWnd));
    EXPECT_FALSE(::OpenClipboard(m_second.m_hWnd)) << "the first window still has it";
    EXPECT_FALSE(::OpenClipboard(nullptr));
    EXPECT_TRUE(::CloseClipboard());
    EXPECT_FALSE(::CloseClipboard()) << "closed already";
    EXPECT_TRUE(::OpenClipboard(m_second.m_hWnd));
    EXPECT_TRUE(::CloseClipboard());
}

TEST_F(CClipboardTest, TextGoesOnAndComesBackOnlyWhileOpen)
{
    const std::string text = "课程《物理》第1章 https://example.org/s/42";
    ASSERT_TRUE(::OpenClipboard(m_first.m_hWnd));
    ASSERT_TRUE(::EmptyClipboard());
    EXPECT_EQ(::GetClipboardText(), std::nullopt) << "an emptied clipboard holds no text";
    ASSERT_TRUE(::SetClipboardText(text));
    EXPECT_EQ(::GetClipboardText(), text);
    ASSERT_TRUE(::CloseClipboard());

    // Closed: nothing can be put there or read, and the text stays.
    EXPECT_FALSE(::SetClipboardText("other"));
    EXPECT_FALSE(::EmptyClipboard());
    EXPECT_EQ(::GetClipboardText(), std::nullopt);
    ASSERT_TRUE(::OpenClipboard(m_second.m_hWnd));
    EXPECT_EQ(::GetClipboardText(), text);
}

} // namespace
