// The add-in's registration, start-up and end, its dispatch interface and its
// log. Nothing here makes the add-in send a message (no slide is shown and
// the presentation is unsaved), so no receiver is needed.
#include "framework/com/ComExports.h"
#include "framework/com/ComRegistration.h"
#include "framework/com/ComRuntime.h"
#include "framework/system/Path.h"
#include "framework/system/Registry.h"
#include "slidewire/AddInLog.h"
#include "slidewire/Connect.h"
#include "slidewire/TeacherMenu.h"
#include "slidewire/host/AddInRegistry.h"
#include "slidewire/tests/AddInTestBed.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> ReadLines(const std::string& path)
{
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

TEST(AddInLifeTest, RegistrationWritesTheClassAndTheAddInOnceAndRemovesBoth)
{
    CTempTree tree;
    CScopedEnv registryFile("TAVRO_REGISTRY_FILE", tree.PathOf("registry.json"));
    ASSERT_EQ(CAddInTestBed::CallExport(DLL_REGISTER_SERVER), S_OK);
    ASSERT_EQ(CAddInTestBed::CallExport(DLL_REGISTER_SERVER), S_OK);

    CRegistry registry;
    EXPECT_EQ(registry.EnumSubKeys(CAddInRegistry::ADDINS_KEY), std::vector<std::string>{"Slidewire.Connect"});
    const std::string addIn = CAddInRegistry::KeyOf("Slidewire.Connect");
    EXPECT_EQ(registry.GetString(addIn, "FriendlyName"), "Slidewire");
    EXPECT_EQ(registry.GetString(addIn, "Description"), "Slidewire");
    EXPECT_EQ(registry.GetDword(addIn, "LoadBehavior"), 3u);
    EXPECT_EQ(CAddInRegistry::StartupAddIns(), std::vector<std::string>{"Slidewire.Connect"});
    CLSID clsid{};
    ASSERT_EQ(CComRuntime::CLSIDFromProgID("Slidewire.Connect", &clsid), S_OK);
    EXPECT_EQ(clsid, CConnect::CLASS_ID);
    char resolved[PATH_MAX];
    ASSERT_NE(::realpath(CAddInTestBed::LibraryPath().c_str(), resolved), nullptr);
    EXPECT_EQ(registry.GetString(CComRegistration::ClassKey(clsid) + "\\InprocServer32", ""), std::string(resolved));

    ASSERT_EQ(CAddInTestBed::CallExport(DLL_UNREGISTER_SERVER), S_OK);
    EXPECT_TRUE(registry.EnumSubKeys(CAddInRegistry::ADDINS_KEY).empty());
    EXPECT_FALSE(registry.KeyExists(CComRegistration::ClassKey(CConnect::CLASS_ID)));
    EXPECT_NE(CComRuntime::CLSIDFromProgID("Slidewire.Connect", &clsid), S_OK);
}

TEST(AddInLifeTest, StartUpRunsTheTimersAndTheEndLeavesNothingBehind)
{
    CAddInTestBed bed;
    bed.Services().SetProcessRunning("Podium.exe", true);
    ASSERT_TRUE(bed.Start());
    CManualServices& services = bed.Services();
    EXPECT_TRUE(services.Form(EAddInForm::TimerForm).Loaded);
    EXPECT_FALSE(services.Form(EAddInForm::TimerForm).Visible);
    EXPECT_EQ(services.TimerInterval(CConnect::TIMER_MOUSE_MODE), 20u);
    EXPECT_EQ(services.TimerInterval(CConnect::TIMER_FIND_TEACHER), 5000u);
    EXPECT_EQ(bed.App().EventSinkCount(), 1u);
    EXPECT_EQ(bed.App().MenuBar().WithCaption(CTeacherMenu::POPUP_CAPTION).size(), 1u);
    // The first tick of the pointer poll stops it while no show runs.
    services.Advance(20);
    EXPECT_FALSE(services.IsTimerRunning(CConnect::TIMER_MOUSE_MODE));
    EXPECT_TRUE(services.IsTimerRunning(CConnect::TIMER_FIND_TEACHER));
    EXPECT_EQ(CAddInTestBed::CallExport(DLL_CAN_UNLOAD_NOW), S_FALSE);

    bed.Shutdown();
    EXPECT_TRUE(bed.App().MenuBar().WithCaption(CTeacherMenu::POPUP_CAPTION).empty());
    EXPECT_EQ(bed.App().EventSinkCount(), 0u);
    EXPECT_EQ(services.RunningTimers(), 0u);
    EXPECT_FALSE(services.Form(EAddInForm::TimerForm).Loaded);
    EXPECT_FALSE(services.Form(EAddInForm::AboutForm).Loaded);
    const int ticks = services.TicksDelivered();
    services.Advance(10000);
    EXPECT_EQ(services.TicksDelivered(), ticks);
    EXPECT_EQ(CAddInTestBed::CallExport(DLL_CAN_UNLOAD_NOW), S_OK);
    // The log was never switched on: no folder beside the add-in.
    EXPECT_FALSE(fs::exists(CPath::Join(CPath::Parent(CAddInTestBed::LibraryPath()), CAddInLog::FOLDER_NAME)));
}

TEST(AddInLifeTest, AnAddInTheUserRemovesTakesItsMenuWithIt)
{
    CAddInTestBed bed;
    bed.Services().SetProcessRunning("Podium.exe", true);
    ASSERT_TRUE(bed.Start());
    bed.Host().RemoveAddIns();
    EXPECT_TRUE(bed.App().MenuBar().WithCaption(CTeacherMenu::POPUP_CAPTION).empty());
    EXPECT_EQ(bed.Services().RunningTimers(), 0u);
    EXPECT_EQ(bed.App().EventSinkCount(), 0u);
}

TEST(AddInLifeTest, AnotherHostGetsTheTimersAndTheMenuButNoSlideShowEvents)
{
    CAddInTestBed bed;
    bed.Model().Name = "Impress";
    bed.Services().SetProcessRunning("Podium.exe", true);
    ASSERT_TRUE(bed.Start());
    EXPECT_EQ(bed.App().EventSinkCount(), 0u);
    EXPECT_TRUE(bed.Services().IsTimerRunning(CConnect::TIMER_FIND_TEACHER));
    EXPECT_EQ(bed.App().MenuBar().WithCaption(CTeacherMenu::POPUP_CAPTION).size(), 1u);
    bed.App().BeginShow();
    EXPECT_EQ(bed.App().Faults().Calls("Presentation.FullName"), 0);
}

TEST(AddInLifeTest, TheOfficeSuitesPresentationProgramIsASlideShowHostToo)
{
    for (const char* host : {"Microsoft PowerPoint", "LibreOffice Impress"}) {
        SCOPED_TRACE(host);
        CAddInTestBed bed;
        bed.Model().Name = host;
        ASSERT_TRUE(bed.Start());
        EXPECT_EQ(bed.App().EventSinkCount(), 1u);
        bed.App().BeginShow();
        EXPECT_EQ(bed.App().Faults().Calls("Presentation.FullName"), 1);
    }
}

TEST(AddInLifeTest, TheDispatchInterfaceAnswersByName)
{
    CAddInTestBed bed;
    ASSERT_TRUE(bed.Start());

    const std::pair<std::int32_t, std::int32_t> colours[] = {
        {0x123456, 0x563412},   {-1, 0xFFFFFF},         {0, 0}, {0xFF, 0xFF0000}, {0xFF0000, 0xFF},
        {0x7F00FF00, 0x00FF00}, {0x01ABCDEF, 0xEFCDAB},
    };
    for (const auto& [colour, reversed] : colours) {
        CVariant result;
        ASSERT_EQ(bed.Invoke("reverseRGB", DISPATCH_METHOD, {CVariant(colour)}, &result), S_OK);
        EXPECT_EQ(result.I4(), reversed) << std::hex << colour;
    }

    // pptFileName is the full name at the last show begin (an unsaved one
    // here, so nothing is sent).
    bed.App().BeginShow();
    CVariant name;
    ASSERT_EQ(bed.Invoke("pptFileName", DISPATCH_PROPERTYGET, {}, &name), S_OK);
    EXPECT_EQ(name.Text(), ScriptedModel::UNSAVED_NAME);

    CVariant application;
    ASSERT_EQ(bed.Invoke("officeApp", DISPATCH_PROPERTYGET, {}, &application), S_OK);
    EXPECT_EQ(application.Unknown(), bed.App().Identity());

    CComPtr<CScriptedApplication> other = CScriptedApplication::Create();
    ASSERT_EQ(bed.Invoke("Addin", DISPATCH_PROPERTYPUT, {CVariant(other->Identity())}, nullptr), S_OK);
    CVariant addin;
    ASSERT_EQ(bed.Invoke("addin", DISPATCH_PROPERTYGET, {}, &addin), S_OK);
    EXPECT_EQ(addin.Unknown(), other->Identity());
    ASSERT_EQ(bed.Invoke("Addin", DISPATCH_PROPERTYPUT, {CVariant(static_cast<IUnknown*>(nullptr))}, nullptr), S_OK);
}

TEST(AddInLogTest, WritesNothingUntilSwitchedOnAndThenTheLinesOfItsForm)
{
    CTempTree tree;
    const std::string folder = tree.PathOf(CAddInLog::FOLDER_NAME);
    CAddInLog log(folder);
    log.Reset();
    log.LogStr("tmrMouseMode_Timer in");
    log.LogErr(E_FAIL, "Slidewire.Connect", "failed");
    EXPECT_FALSE(fs::exists(folder));

    log.OpenLog();
    ASSERT_TRUE(log.IsLogging());
    log.Reset();
    log.LogStr("iMouseType = 1");
    log.LogErr(E_FAIL, "Slidewire.Connect", "SlideShowView.PointerType failed");
    ASSERT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(std::regex_match(CPath::LastComponent(log.FilePath()), std::regex(R"(\d\d-\d\d-\d{4}-\d{6}\.log)")))
        << log.FilePath();
    const std::vector<std::string> lines = ReadLines(log.FilePath());
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "Slidewire 版本信息 7.4 Build 208");
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"(:\d\d:\d\d:\d\d iMouseType = 1)"))) << lines[1];
    EXPECT_EQ(lines[2], "Err.Number = -2147467259");
    EXPECT_EQ(lines[3], "Err.Source = Slidewire.Connect");
    EXPECT_EQ(lines[4], "Err.Description = SlideShowView.PointerType failed");
}

} // namespace
