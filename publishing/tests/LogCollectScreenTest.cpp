#include "publishing/LogCollect.h"

#include "framework/system/JsonText.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>
#include <thread>

namespace {

Json::Value DetailOf(const CLogCollect& collector)
{
    const std::string text = collector.BuildMessage({"appstart", "null", "2026-01-02 03:04:05"});
    Json::Value message;
    CJsonText::Parse(text, message);
    return message["detail"];
}

// The message reports the primary screen when the collector is made on the
// GUI thread, and a collector made on another thread leaves the screen to
// SetScreenSize.
TEST(LogCollectScreenTest, ScreenSizeComesFromThePrimaryScreenOnTheGuiThread)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_GT(screen->size().width(), 0);

    CLogCollect onGui;
    onGui.CollectSystemInfo();
    Json::Value detail = DetailOf(onGui);
    EXPECT_EQ(detail["screen"]["width"].asString(), std::to_string(screen->size().width()));
    EXPECT_EQ(detail["screen"]["height"].asString(), std::to_string(screen->size().height()));

    CLogCollect onWorker;
    std::thread([&] { onWorker.CollectSystemInfo(); }).join();
    EXPECT_EQ(DetailOf(onWorker)["screen"]["width"].asString(), "0");
    onWorker.SetScreenSize(1366, 768);
    detail = DetailOf(onWorker);
    EXPECT_EQ(detail["screen"]["width"].asString(), "1366");
    EXPECT_EQ(detail["screen"]["height"].asString(), "768");
}

} // namespace
