#pragma once

#include "framework/window/Wnd.h"

#include <gtest/gtest.h>

#include <QPoint>

#include <functional>

class QWidget;

// Processes events until the condition holds or the time is up; true when it held.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 2000);
// Processes events for the given time.
void PumpFor(int milliseconds);

// Synthetic input in screen coordinates, delivered to the window that Qt
// would deliver it to (the receiver): the layer routes it by position.
void MouseMove(CWnd& receiver, const QPoint& screen, Qt::MouseButtons buttons = Qt::NoButton);
void MousePress(CWnd& receiver, const QPoint& screen, Qt::MouseButton button = Qt::LeftButton);
void MouseRelease(CWnd& receiver, const QPoint& screen, Qt::MouseButton button = Qt::LeftButton);
// A point of a window's client area in screen coordinates.
QPoint ScreenPoint(const CWnd& wnd, int x, int y);

// Every event-loop test derives from this fixture: a watchdog ends modal
// loops and fails the test instead of letting it hang, and the fixture
// checks that the test left no window behind.
class CGuiTest : public ::testing::Test
{
protected:
    // Tests that run external tools give their watchdogs this many times the
    // usual time (10 s soft, 40 s hard).
    explicit CGuiTest(int watchdogFactor = 1) : m_watchdogFactor(watchdogFactor) {}

    void SetUp() override;
    void TearDown() override;

private:
    int m_windowsBefore = 0;
    int m_watchdogFactor = 1;
};
