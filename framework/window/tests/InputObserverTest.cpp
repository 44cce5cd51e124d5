#include "framework/window/InputRouter.h"
#include "framework/window/tests/GuiTestSupport.h"
#include "framework/window/tests/ProbeWnd.h"

#include <QApplicationStateChangeEvent>
#include <QCoreApplication>

#include <functional>
#include <optional>
#include <vector>

namespace {

class CInputObserverTest : public CGuiTest
{
};

SMouseInput Mouse(EMouseAction action, EMouseButton button, const QPoint& screen)
{
    SMouseInput input;
    input.action = action;
    input.button = button;
    input.buttons = action == EMouseAction::Release ? 0 : (button == EMouseButton::Right ? MK_RBUTTON : MK_LBUTTON);
    input.screen = {screen.x(), screen.y()};
    return input;
}

SKeyInput Key(EKeyAction action, UINT virtualKey, std::u32string text)
{
    SKeyInput input;
    input.action = action;
    input.virtualKey = virtualKey;
    input.text = std::move(text);
    return input;
}

void SendApplicationState(Qt::ApplicationState state)
{
    QApplicationStateChangeEvent event(state);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &event);
}

TEST_F(CInputObserverTest, AnObserverHearsOfKeyAndButtonPressesAndDeactivationBeforeDispatch)
{
    CProbeWnd target(
        {WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_MOUSEMOVE, WM_MOUSEWHEEL});
    ASSERT_TRUE(target.CreateTop(100, 100, 120, 80));
    target.SetFocus();
    CProbeWnd observing;
    ASSERT_TRUE(observing.CreateTop(400, 400, 10, 10, WS_POPUP));
    const QPoint inside = ScreenPoint(target, 20, 20);
    CInputRouter& router = CInputRouter::Instance();

    struct Case
    {
        const char* name;
        std::function<void()> input;
        std::optional<EInputNotice> notice;
        UINT dispatched; // the message the target gets for it, 0 for none
    };
    const std::vector<Case> cases = {
        {"key press", [&] { router.HandleKey(target.m_hWnd, Key(EKeyAction::Press, 'A', U"a")); },
         EInputNotice::KeyPress, WM_KEYDOWN},
        {"key release", [&] { router.HandleKey(target.m_hWnd, Key(EKeyAction::Release, 'A', U"")); }, std::nullopt,
         WM_KEYUP},
        {"left button press", [&] { router.HandleMouse(Mouse(EMouseAction::Press, EMouseButton::Left, inside)); },
         EInputNotice::ButtonPress, WM_LBUTTONDOWN},
        {"button release", [&] { router.HandleMouse(Mouse(EMouseAction::Release, EMouseButton::Left, inside)); },
         std::nullopt, WM_LBUTTONUP},
        {"right button press", [&] { router.HandleMouse(Mouse(EMouseAction::Press, EMouseButton::Right, inside)); },
         EInputNotice::ButtonPress, WM_RBUTTONDOWN},
        {"a press outside every window",
         [&] { router.HandleMouse(Mouse(EMouseAction::Press, EMouseButton::Left, QPoint(790, 590))); },
         EInputNotice::ButtonPress, 0},
        {"move", [&] { router.HandleMouse(Mouse(EMouseAction::Move, EMouseButton::None, inside + QPoint(3, 0))); },
         std::nullopt, WM_MOUSEMOVE},
        {"wheel",
         [&] {
             SWheelInput wheel;
             wheel.delta = 120;
             wheel.screen = {inside.x(), inside.y()};
             router.HandleWheel(wheel);
         },
         std::nullopt, WM_MOUSEWHEEL},
        {"the program loses the activation", [] { SendApplicationState(Qt::ApplicationInactive); },
         EInputNotice::ApplicationDeactivated, 0},
        {"the program becomes active", [] { SendApplicationState(Qt::ApplicationActive); }, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<EInputNotice> notices;
        int dispatchedBeforeNotice = -1;
        ASSERT_TRUE(AddInputObserver(observing.m_hWnd, [&](EInputNotice notice) {
            notices.push_back(notice);
            dispatchedBeforeNotice = c.dispatched == 0 ? 0 : target.Count(c.dispatched);
        }));
        target.Clear();
        c.input();
        if (!c.notice) {
            EXPECT_TRUE(notices.empty());
        } else {
            ASSERT_EQ(notices.size(), 1u);
            EXPECT_EQ(notices.front(), *c.notice);
            EXPECT_EQ(dispatchedBeforeNotice, 0) << "told before the window got it";
        }
        if (c.dispatched != 0) {
            EXPECT_EQ(target.Count(c.dispatched), 1) << "the input still reaches its window";
        }
    }

    // The observer goes with its window.
    int told = 0;
    ASSERT_TRUE(AddInputObserver(observing.m_hWnd, [&told](EInputNotice) { ++told; }));
    observing.DestroyWindow();
    router.HandleKey(target.m_hWnd, Key(EKeyAction::Press, 'B', U"b"));
    router.HandleMouse(Mouse(EMouseAction::Press, EMouseButton::Left, inside));
    router.HandleMouse(Mouse(EMouseAction::Release, EMouseButton::Left, inside));
    EXPECT_EQ(told, 0);
    EXPECT_FALSE(AddInputObserver(observing.m_hWnd, [](EInputNotice) {})) << "no window, no observer";
}

} // namespace
