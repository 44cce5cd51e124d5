// Keys without a virtual-key code (dead keys, keys the layer does not name)
// still reach the window, with virtual key 0xFF, so a window that reads the
// native key of the current input record sees them.
#include "framework/window/InputRouter.h"
#include "framework/window/tests/GuiTestSupport.h"
#include "framework/window/tests/ProbeWnd.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

namespace {

class CKeyTest : public CGuiTest
{
};

TEST_F(CKeyTest, ADeadKeyGivesKeyDownAndUpWithoutCharacters)
{
    CProbeWnd window({WM_KEYDOWN, WM_KEYUP, WM_CHAR});
    ASSERT_TRUE(window.CreateTop(10, 10, 100, 60));
    // A dead key types nothing by itself: its events carry no text.
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, Qt::Key_Dead_Acute, Qt::NoModifier, QString());
        QCoreApplication::sendEvent(window.GetWidget(), &event);
    }
    EXPECT_EQ(window.Messages(), (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));
    ASSERT_TRUE(window.Last(WM_KEYDOWN).has_value());
    EXPECT_EQ(window.Last(WM_KEYDOWN)->wParam, 0xFFu);
    EXPECT_EQ(window.Last(WM_KEYUP)->wParam, 0xFFu);

    // A named key is unchanged: its own code, then its character.
    QTest::keyClick(window.GetWidget(), Qt::Key_A);
    EXPECT_EQ(window.Count(WM_CHAR), 1);
    EXPECT_EQ(window.Last(WM_KEYDOWN)->wParam, static_cast<WPARAM>('A'));
}

} // namespace
