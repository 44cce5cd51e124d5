#include "framework/window/tests/GuiTestSupport.h"

#include "framework/window/Dialog.h"
#include "framework/window/GuiApplication.h"
#include "framework/window/Menu.h"
#include "framework/window/WindowManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

constexpr int SOFT_WATCHDOG_MS = 10000;
constexpr int HARD_WATCHDOG_MS = 40000;

class CGuiEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "tavro_window_tests";
        static char* argv[] = {name, nullptr};
        // These tests draw off-screen; CTest's list of variables for them
        // currently loses the platform setting, so make sure of it here.
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        m_app = std::make_unique<CGuiApplication>(argc, argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<CGuiApplication> m_app;
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new CGuiEnvironment);

// The soft watchdog runs on the GUI thread and ends any modal loop; the hard
// one ends the process if even that does not come back.
QTimer* g_softWatchdog = nullptr;
std::atomic<bool> g_testRunning{false};
std::thread g_hardWatchdog;

void SendMouse(CWnd& receiver, QEvent::Type type, const QPoint& screen, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QWidget* widget = receiver.GetWidget();
    ASSERT_NE(widget, nullptr);
    const QPointF local = widget->mapFromGlobal(screen);
    QMouseEvent event(type, local, local, QPointF(screen), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

bool PumpUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void PumpFor(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void MouseMove(CWnd& receiver, const QPoint& screen, Qt::MouseButtons buttons)
{
    SendMouse(receiver, QEvent::MouseMove, screen, Qt::NoButton, buttons);
}

void MousePress(CWnd& receiver, const QPoint& screen, Qt::MouseButton button)
{
    SendMouse(receiver, QEvent::MouseButtonPress, screen, button, button);
}

void MouseRelease(CWnd& receiver, const QPoint& screen, Qt::MouseButton button)
{
    SendMouse(receiver, QEvent::MouseButtonRelease, screen, button, Qt::NoButton);
}

QPoint ScreenPoint(const CWnd& wnd, int x, int y)
{
    POINT point{x, y};
    wnd.ClientToScreen(&point);
    return QPoint(point.x, point.y);
}

void CGuiTest::SetUp()
{
    m_windowsBefore = LiveWindowCount();
    g_softWatchdog = new QTimer();
    g_softWatchdog->setSingleShot(true);
    QObject::connect(g_softWatchdog, &QTimer::timeout, [] {
        ADD_FAILURE() << "watchdog: the test ran too long; modal loops ended";
        CMenu::EndTracking();
        CDialog::AbortAllModalLoops();
    });
    g_softWatchdog->start(SOFT_WATCHDOG_MS * m_watchdogFactor);
    g_testRunning = true;
    const int hardLimit = HARD_WATCHDOG_MS * m_watchdogFactor;
    g_hardWatchdog = std::thread([hardLimit] {
        for (int waited = 0; waited < hardLimit; waited += 50) {
            if (!g_testRunning) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        std::fprintf(stderr, "hard watchdog: test hung, ending the process\n");
        std::_Exit(3);
    });
}

void CGuiTest::TearDown()
{
    delete g_softWatchdog;
    g_softWatchdog = nullptr;
    g_testRunning = false;
    if (g_hardWatchdog.joinable()) {
        g_hardWatchdog.join();
    }
    CWindowManager::Instance().DrainPosted();
    EXPECT_EQ(LiveWindowCount(), m_windowsBefore) << "a window outlived its test";
}
