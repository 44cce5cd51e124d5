#include "trimmer/app/tests/EditE2eChapter.h"

#include "trimmer/media/MediaProbe.h"
#include "trimmer/media/tests/ChapterFixture.h"

#include "media/ScreenRecorder.h"
#include "media/tests/StubThumbnailer.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Slides at known times; the editor's save renumbers and shifts them.
const char PRESENTATION[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<presentation><properties>"
                            "<video><![CDATA[Data/video.mp4]]></video><screen><![CDATA[Data/screen.mp4]]></screen>"
                            "<presentationtitle><![CDATA[数学 \"一\"]]></presentationtitle></properties><slides>"
                            "<slide id=\"1\"><title><![CDATA[开始]]></title><time>00:00:00</time></slide>"
                            "<slide id=\"2\"><title><![CDATA[第二页]]></title><time>00:00:06</time></slide>"
                            "<slide id=\"3\"><title><![CDATA[第三页]]></title><time>00:00:12</time></slide>"
                            "<slide id=\"4\"><title><![CDATA[第四页]]></title><time>00:00:18</time></slide>"
                            "<slide id=\"5\"><title><![CDATA[第五页]]></title><time>00:00:25</time></slide>"
                            "</slides></presentation>\n";

// Written last into the fixture's folder: its time tells when the chapter
// was finished.
constexpr const char* DONE_MARKER = "recorded";

} // namespace

bool RecordEditE2eChapter(const std::string& root, std::string* error)
{
    const std::string flarebox = root + "/001/Flarebox";
    const std::string data = flarebox + "/Data";
    std::error_code failed;
    fs::create_directories(data, failed);
    fs::create_directories(flarebox + "/Images", failed);
    if (failed) {
        *error = "cannot make " + data + ": " + failed.message();
        return false;
    }
    CStubThumbnailer thumbs;
    CScreenRecorder::Environment environment;
    environment.source = CaptureSource{"lavfi", "testsrc2=size=640x400:rate=10,format=bgr0,realtime", {}};
    environment.thumbnailer = &thumbs;
    CScreenRecorder recorder(environment);
    recorder.SetOutputFile(data + "/screen.mp4");
    recorder.SetImageDir(flarebox + "/Images");
    recorder.SetSlideIdBase("001_1");
    if (recorder.Start() != 0) {
        *error = "the screen recorder did not start";
        return false;
    }
    std::this_thread::sleep_for(std::chrono::seconds(EDIT_E2E_CHAPTER_SECONDS));
    if (recorder.Stop() != 0) {
        *error = "the screen recorder did not finish";
        return false;
    }
    // The edit tests step up to its 27th second.
    const MediaInfo screen = CMediaProbe::Probe(data + "/screen.mp4");
    if (!screen.Opened || !screen.HasVideo || screen.DurationSeconds < EDIT_E2E_CHAPTER_SECONDS - 2) {
        *error = "the screen recording is not a picture of about " + std::to_string(EDIT_E2E_CHAPTER_SECONDS) +
                 " s: " + std::to_string(screen.DurationSeconds) + " s";
        return false;
    }
    // The camera recorder's settings: H.264 with a key frame every whole
    // second and no B-frames, AAC.
    if (!MakeCameraRecording(data + "/video.mp4", EDIT_E2E_CHAPTER_SECONDS, "320x240", error)) {
        return false;
    }
    std::ofstream(data + "/tavroPresentation.xml", std::ios::binary) << PRESENTATION;
    std::ofstream marker(root + "/" + DONE_MARKER);
    marker << "done\n";
    marker.close();
    if (!marker) {
        *error = "cannot write the marker in " + root;
        return false;
    }
    return true;
}

std::string RecordedEditE2eChapter()
{
    const std::string folder = EDIT_E2E_CHAPTER_DIR;
    std::error_code missing;
    const auto recorded = fs::last_write_time(folder + "/" + DONE_MARKER, missing);
    if (missing) {
        return {};
    }
    const auto built = fs::last_write_time("/proc/self/exe", missing);
    if (missing || recorded < built) {
        return {};
    }
    return folder;
}
