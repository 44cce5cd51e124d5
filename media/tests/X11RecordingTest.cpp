#include "media/ScreenRecorder.h"
#include "media/X11PrimaryScreen.h"
#include "media/X11ScreenThumbnailer.h"

#include "media/tests/RecordingChecks.h"
#include "media/tests/StubThumbnailer.h"

#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <QString>

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace std::chrono_literals;

namespace {

TEST(X11Recording, RecordsThePrimaryScreenWithPausesCutOut)
{
    CX11PrimaryScreen::Rect screen;
    ASSERT_TRUE(CX11PrimaryScreen::Query({}, screen)) << "needs the test display in $DISPLAY";

    CTempTree tree;
    tree.MakeFolder("Data");
    CStubThumbnailer thumbs;
    CRecordingListener listener;
    CScreenRecorder::Environment environment;
    environment.thumbnailer = &thumbs;
    environment.listener = &listener;
    CScreenRecorder recorder(environment);
    recorder.SetOutputFile(tree.PathOf("Data/screen.mp4"));
    recorder.SetSlideIdBase("001_1");

    ASSERT_EQ(recorder.Start(), 0);
    std::this_thread::sleep_for(2s);
    ASSERT_EQ(recorder.Pause(), 0);
    std::this_thread::sleep_for(2s);
    ASSERT_EQ(recorder.Resume(), 0);
    std::this_thread::sleep_for(2s);
    ASSERT_EQ(recorder.Stop(), 0);

    ExpectFinishedRecording(tree.PathOf("Data/screen.mp4"), screen.width & ~1, screen.height & ~1, 3.6, 4.4);
    EXPECT_TRUE(listener.Failures().empty());
}

TEST(X11Recording, ScreenPictureIsAStretched200By150Jpeg)
{
    CTempTree tree;
    const std::string path = tree.PathOf("screen_1.jpg");
    CX11ScreenThumbnailer thumbnailer;
    ASSERT_TRUE(thumbnailer.CaptureScreenThumb(path));

    QImageReader reader(QString::fromStdString(path));
    EXPECT_EQ(reader.format(), "jpeg");
    const QImage picture = reader.read();
    EXPECT_EQ(picture.width(), 200);
    EXPECT_EQ(picture.height(), 150);
}

TEST(X11Recording, WithoutADisplayThePictureFailsSilently)
{
    CTempTree tree;
    const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    ::setenv("DISPLAY", ":4095", 1);
    CX11ScreenThumbnailer thumbnailer;
    EXPECT_FALSE(thumbnailer.CaptureScreenThumb(tree.PathOf("screen_1.jpg")));
    ::setenv("DISPLAY", display.c_str(), 1);
}

} // namespace
