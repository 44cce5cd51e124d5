#include "lectern/app/Tapedeckctrl1.h"

#include "components/TapedeckIds.h"
#include "framework/system/Registry.h"
#include "framework/window/tests/GuiTestSupport.h"
#include "framework/window/tests/ProbeWnd.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempTree.h"

namespace {

const std::string BIN = TAVRO_BIN_DIR;

// A user's first start: a registry that knows no component yet.
class Tapedeckctrl1Test : public CGuiTest
{
protected:
    CTempTree m_tree;
    CScopedEnv m_registry{CRegistry::LOCATION_VARIABLE, m_tree.PathOf("registry.json")};
    CScopedEnv m_fakes{"TAVRO_FAKE_CAPTURE", "1"};
};

TEST_F(Tapedeckctrl1Test, AFirstStartRegistersTheControlItselfAndDrivesIt)
{
    ASSERT_FALSE(CRegistry().KeyExists("HKEY_CLASSES_ROOT\\CLSID\\" + GuidToString(CLSID_TapedeckCtrl)));
    CProbeWnd host;
    ASSERT_TRUE(host.CreateTop(40, 40, 400, 320));
    {
        CTapedeckctrl1 control;
        ASSERT_EQ(control.Create(host, CRect(10, 10, 330, 250), true, BIN), S_OK);
        EXPECT_TRUE(CRegistry().KeyExists("HKEY_CLASSES_ROOT\\CLSID\\" + GuidToString(CLSID_TapedeckCtrl)));
        ASSERT_NE(control.Window(), nullptr);
        EXPECT_EQ(control.Window()->GetParent(), &host);

        EXPECT_EQ(control.StopPreview(), 0);
        control.SetDevices("Virtual Camera", "Virtual Microphone");
        ASSERT_EQ(control.StartPreview(), 0) << control.GetLastErrorText();
        EXPECT_TRUE(PumpUntil([&] { return control.GetAudioLevel() > 4000; }, 3000));
        control.SetOutputFile(m_tree.PathOf("missing/video.mp4"));
        EXPECT_NE(control.StartRecord(), 0);
        EXPECT_NE(control.GetLastErrorText().find("missing"), std::string::npos) << control.GetLastErrorText();
        EXPECT_EQ(control.StopPreview(), 0);
        EXPECT_EQ(control.GetAudioLevel(), 0);
    }
    host.DestroyWindow();
}

TEST_F(Tapedeckctrl1Test, WithoutTheControlEveryCallFailsWithItsText)
{
    CProbeWnd host;
    ASSERT_TRUE(host.CreateTop(40, 40, 200, 200));
    {
        CTapedeckctrl1 control;
        EXPECT_EQ(control.Create(host, CRect(0, 0, 100, 100), true, m_tree.PathOf("empty-folder")),
                  REGDB_E_CLASSNOTREG);
        EXPECT_FALSE(control.IsCreated());
        control.SetDevices("Virtual Camera", "Virtual Microphone");
        for (long result :
             {control.StartPreview(), control.StartRecord(), control.PauseRecord(), control.ResumeRecord(),
              control.StopRecord(), control.StopPreview(), control.GetAudioLevel()})
            EXPECT_EQ(result, -1);
        EXPECT_EQ(control.GetLastErrorText(), CTapedeckctrl1::NOT_AVAILABLE);
    }
    host.DestroyWindow();
}

} // namespace
