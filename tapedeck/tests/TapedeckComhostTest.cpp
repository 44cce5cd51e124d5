// The control as another program uses it: registered by regsvr, created by
// comhost from the registry, driven by dispatch identifiers.
#include "components/TapedeckIds.h"
#include "tapedeck/tests/RecordingChecks.h"

#include "framework/system/Registry.h"
#include "media/tests/MediaProbe.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <sstream>

namespace {

const std::string BIN = TAVRO_BIN_DIR;

std::string Library()
{
    char resolved[PATH_MAX];
    const std::string path = BIN + "/" + TAPEDECK_LIBRARY;
    return ::realpath(path.c_str(), resolved) ? resolved : path;
}

// comhost's answers ("ok", "-> value", "hr=..."); the index mover's progress
// lines also reach the host's standard output.
std::vector<std::string> Answers(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) {
        if (line == "ok" || line.rfind("-> ", 0) == 0 || line.rfind("hr=", 0) == 0)
            lines.push_back(line);
    }
    return lines;
}

class TapedeckComhostTest : public ::testing::Test
{
protected:
    std::vector<std::string> RunScript(const std::string& script)
    {
        m_tree.WriteFile("script.txt", script + "quit\n");
        ProgramResult run = RunProgram({BIN + "/comhost", m_tree.PathOf("script.txt")}, false);
        EXPECT_EQ(run.exitCode, 0);
        return Answers(run.output);
    }

    std::string ClassKey() const { return "HKEY_CLASSES_ROOT\\CLSID\\" + GuidToString(CLSID_TapedeckCtrl); }

    CTempTree m_tree;
    CScopedEnv m_registry{CRegistry::LOCATION_VARIABLE, m_tree.PathOf("registry.json")};
    CScopedEnv m_fakes{"TAVRO_FAKE_CAPTURE", "1"};
};

TEST_F(TapedeckComhostTest, RegisteredControlRecordsThroughItsDispatchIdsAndUnregisters)
{
    ASSERT_EQ(RunProgram({BIN + "/regsvr", "/s", Library()}, false).exitCode, 0);
    CRegistry registry;
    EXPECT_EQ(registry.GetString(ClassKey() + "\\InprocServer32", "").value_or(""), Library());
    EXPECT_EQ(registry.GetString("HKEY_CLASSES_ROOT\\" + std::string(TAPEDECK_PROGID) + "\\CLSID", "").value_or(""),
              GuidToString(CLSID_TapedeckCtrl));

    const std::string video = m_tree.PathOf("Flarebox/Data/video.mp4");
    m_tree.MakeFolder("Flarebox/Data");
    const std::vector<std::string> lines = RunScript(std::string("create ") + TAPEDECK_PROGID + "\n" +
                                                     "call 6 \"Virtual Camera\" \"Virtual Microphone\"\n"
                                                     "call 1\n"
                                                     "pump 1000\n"
                                                     "call 14\n"
                                                     "call 7 \"" +
                                                     video +
                                                     "\"\n"
                                                     "call 3\n"
                                                     "pump 2000\n"
                                                     "call 12\n"
                                                     "pump 2000\n"
                                                     "call 13\n"
                                                     "pump 2000\n"
                                                     "call 4\n"
                                                     "call 2\n");
    ASSERT_EQ(lines.size(), 14u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0], "ok");
    EXPECT_EQ(lines[2], "-> 0") << "StartPreview";
    const long level = std::atol(lines[4].substr(3).c_str());
    EXPECT_GE(level, 4096) << lines[4];
    EXPECT_LE(level, 4400) << lines[4];
    EXPECT_EQ(lines[6], "-> 0") << "StartRecord";
    EXPECT_EQ(lines[8], "-> 0") << "PauseRecord";
    EXPECT_EQ(lines[10], "-> 0") << "ResumeRecord";
    EXPECT_EQ(lines[12], "-> 0") << "StopRecord";
    EXPECT_EQ(lines[13], "-> 0") << "StopPreview";
    ExpectCameraRecording(video, 4.0);

    const std::vector<std::string> failed = RunScript("create " + GuidToString(CLSID_TapedeckCtrl) + "\n" +
                                                      "call 6 \"Virtual Camera\" \"Virtual Microphone\"\n"
                                                      "call 1\n"
                                                      "call 7 \"" +
                                                      m_tree.PathOf("missing/video.mp4") +
                                                      "\"\n"
                                                      "call 3\n"
                                                      "call 5\n"
                                                      "call 2\n");
    ASSERT_EQ(failed.size(), 7u) << ::testing::PrintToString(failed);
    EXPECT_EQ(failed[0], "ok") << "created by class identifier";
    EXPECT_EQ(failed[2], "-> 0");
    EXPECT_NE(failed[4], "-> 0") << "StartRecord into a missing folder";
    EXPECT_NE(failed[5].find("missing"), std::string::npos) << failed[5];
    EXPECT_EQ(failed[6], "-> 0");

    ASSERT_EQ(RunProgram({BIN + "/regsvr", "/s", "/u", Library()}, false).exitCode, 0);
    EXPECT_FALSE(CRegistry().KeyExists(ClassKey()));
    EXPECT_EQ(RunScript(std::string("create ") + TAPEDECK_PROGID + "\n"), std::vector<std::string>{"hr=0x800401F3"});
}

} // namespace
