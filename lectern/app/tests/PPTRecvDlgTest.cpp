#include "lectern/app/PPTRecvDlg.h"

#include "slideshow/SlideMessage.h"

#include "framework/system/MessageTypes.h"
#include "framework/window/tests/GuiTestSupport.h"

#include "tests/support/TempTree.h"
#include "tests/support/TestChildProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

using namespace std::chrono_literals;

namespace {

const std::string SEP = SlideMessage::FIELD_SEPARATOR;

// The hidden window, reached by another program through its caption.
class PPTRecvDlgTest : public CGuiTest
{
protected:
    PPTRecvDlgTest() : CGuiTest(2) {}

    // Runs ipc-send while the window's loop runs; its exit code.
    int Send(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> argv = {TAVRO_IPC_SEND};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        CTestChildProcess sender;
        if (!sender.Start(argv, CTestChildProcess::EnvironmentWith({}), m_tree.PathOf("ipc-send.txt")))
            return -1;
        std::optional<int> code;
        PumpUntil([&] { return (code = sender.Wait(0ms)).has_value(); }, 10000);
        return code.value_or(-1);
    }

    CTempTree m_tree;
};

TEST_F(PPTRecvDlgTest, TheAddInsMessagesArriveDecodedAndOnlyAsCopyData3FromTheSameUser)
{
    std::vector<std::string> texts;
    CPPTRecvDlg receiver([&texts](const std::string& text) { texts.push_back(text); });
    ASSERT_TRUE(receiver.CreateReceiver());
    ASSERT_TRUE(receiver.IsListening());
    EXPECT_FALSE(receiver.IsWindowVisible()) << "never shown";

    const std::string text = "&3" + std::string("4") + SEP + "第四页 标题" + SEP + "0" + SEP + "0";
    std::string gb18030 = *SlideMessage::EncodeWholePayload(text);
    gb18030.pop_back(); // ipc-send adds the NUL
    const std::string caption = SlideMessage::RECEIVER_CAPTION;
    EXPECT_EQ(Send({caption, "0x4a", "3", gb18030}), 0);
    EXPECT_THAT(texts, ElementsAre(text));

    // Another dwData is delivered but not handled.
    texts.clear();
    EXPECT_EQ(Send({caption, "0x4a", "4", gb18030}), 0);
    EXPECT_EQ(Send({caption, "0x10"}), 2) << "WM_CLOSE is not on the accept list";
    EXPECT_THAT(texts, IsEmpty());

    // A payload beyond the frame limit never reaches the handler.
    EXPECT_NE(Send({caption, "0x4a", "3", "&3" + std::string(70 * 1024, '1')}), 0);
    EXPECT_THAT(texts, IsEmpty());

    // A peer of another user is refused (its credential simulated).
    receiver.Endpoint()->SetAcceptedUid(::geteuid() + 1);
    EXPECT_NE(Send({caption, "0x4a", "3", gb18030}), 0);
    EXPECT_THAT(texts, IsEmpty());
    receiver.DestroyWindow();
}

TEST_F(PPTRecvDlgTest, OnlyDwData3IsHandedOnAndTheTextEndsAtItsFirstNul)
{
    std::vector<std::string> texts;
    CPPTRecvDlg receiver([&texts](const std::string& text) { texts.push_back(text); });
    const std::string payload = std::string("&5\0tail", 7);
    for (unsigned long dwData : {0ul, 2ul, 3ul, 4ul}) {
        COPYDATASTRUCT data{};
        data.dwData = dwData;
        data.cbData = static_cast<DWORD>(payload.size());
        data.lpData = payload.data();
        EXPECT_EQ(receiver.OnCopyData(&data), 0);
    }
    EXPECT_EQ(receiver.OnCopyData(nullptr), 0);
    EXPECT_THAT(texts, ElementsAre("&5"));
}

} // namespace
