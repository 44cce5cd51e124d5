#include "framework/com/ComLibraryRecord.h"
#include "framework/com/ComRegistration.h"
#include "framework/com/ComRuntime.h"
#include "framework/com/IDispatch.h"
#include "framework/com/tests/SampleControl.h"
#include "framework/system/Registry.h"
#include "tools/comhost/ScriptHost.h"

#include "tests/support/TempTree.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <vector>

namespace {

const std::string BIN = TAVRO_BIN_DIR;
const std::string SAMPLES = SAMPLE_CONTROL_FOLDER;

std::string Sample(int variant)
{
    char resolved[PATH_MAX];
    std::string path = SAMPLES + "/SampleControl" + std::to_string(variant) + ".so";
    return ::realpath(path.c_str(), resolved) ? resolved : path;
}

// Each test has a registry file of its own; child processes inherit it.
class RegistrationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_file = m_tree.PathOf("registry.json");
        ::setenv(CRegistry::LOCATION_VARIABLE, m_file.c_str(), 1);
    }

    int Regsvr(std::vector<std::string> arguments, std::string* output = nullptr)
    {
        arguments.insert(arguments.begin(), BIN + "/regsvr");
        return RunProgram(arguments, output);
    }

    std::string Value(const std::string& key, const std::string& name = "")
    {
        return CRegistry(m_file).GetString(std::string("HKEY_CLASSES_ROOT\\") + key, name).value_or("<missing>");
    }

    CTempTree m_tree;
    std::string m_file;
};

TEST_F(RegistrationTest, RegistersAControlTwiceWithTheKeysHostsLookUp)
{
    std::string output;
    ASSERT_EQ(Regsvr({"/s", Sample(1)}, &output), 0) << output;
    EXPECT_EQ(output, "") << "silent registration prints nothing";
    ASSERT_EQ(Regsvr({Sample(1)}, &output), 0) << output;
    EXPECT_NE(output.find("DllRegisterServer in"), std::string::npos);

    const std::string clsid = "CLSID\\" + GuidToString(SampleCounterClsid(1));
    EXPECT_EQ(Value(clsid), "Sample Counter");
    EXPECT_EQ(Value(clsid + "\\InprocServer32"), Sample(1));
    EXPECT_EQ(Value(clsid + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(Value(clsid + "\\ProgID"), "Sample.Counter1.1");
    EXPECT_EQ(Value(clsid + "\\MiscStatus"), "0");
    EXPECT_EQ(Value(clsid + "\\MiscStatus\\1"), "131473");
    EXPECT_EQ(Value(clsid + "\\ToolboxBitmap32"), Sample(1) + ", 1");
    EXPECT_EQ(Value(clsid + "\\TypeLib"), GuidToString(LIBID_SampleCounter));
    EXPECT_TRUE(CRegistry(m_file).KeyExists("HKEY_CLASSES_ROOT\\" + clsid + "\\Control"));
    EXPECT_TRUE(CRegistry(m_file).KeyExists("HKEY_CLASSES_ROOT\\" + clsid + "\\Implemented Categories\\" +
                                            GuidToString(CATID_SampleSafeForScripting)));
    EXPECT_EQ(Value("Sample.Counter1.1"), "Sample Counter");
    EXPECT_EQ(Value("Sample.Counter1.1\\CLSID"), GuidToString(SampleCounterClsid(1)));
    const std::string typeLib = "TypeLib\\" + GuidToString(LIBID_SampleCounter) + "\\1.0";
    EXPECT_EQ(Value(typeLib), "Sample Counter module");
    EXPECT_EQ(Value(typeLib + "\\0\\linux"), Sample(1));
    const std::string events = "Interface\\" + GuidToString(DIID_SampleCounterEvents);
    EXPECT_EQ(Value(events), "_DSampleCounterEvents");
    EXPECT_EQ(Value(events + "\\ProxyStubClsid32"), "{00020420-0000-0000-C000-000000000046}");
    EXPECT_EQ(Value(events + "\\TypeLib", "Version"), "1.0");
    EXPECT_EQ(Value("Component Categories\\" + GuidToString(CATID_SampleSafeForScripting), "409"),
              "Controls that are safely scriptable");
}

TEST_F(RegistrationTest, CreatesARegisteredClassByProgIdInThisAndAnotherProcess)
{
    ASSERT_EQ(Regsvr({"/s", Sample(2)}), 0);

    CLSID clsid{};
    ASSERT_EQ(CComRuntime::CLSIDFromProgID("Sample.Counter2.1", &clsid), S_OK);
    EXPECT_EQ(clsid, SampleCounterClsid(2));
    IDispatch* raw = nullptr;
    ASSERT_EQ(CComRuntime::CoCreateInstance(clsid, nullptr, IID_IDispatch, reinterpret_cast<void**>(&raw)), S_OK);
    raw->Release();

    m_tree.WriteFile("script.txt", "create Sample.Counter2.1\ncall Add 40 2\nget Count\ncall Add one 2\nput Version 2\n"
                                   "advise " +
                                       GuidToString(DIID_SampleCounterEvents) + "\ncall Notify \"没有源\"\nquit\n");
    std::string output;
    ASSERT_EQ(RunProgram({BIN + "/comhost", m_tree.PathOf("script.txt")}, &output), 0);
    EXPECT_EQ(output, "ok\n-> 42\n-> 42\nhr=0x80020005\nhr=0x800A017F\nok\nevent 1(没有源, 9)\n-> 1\n");
}

TEST_F(RegistrationTest, UnregisteringRemovesTheClassButKeepsSharedCategories)
{
    ASSERT_EQ(Regsvr({"/s", Sample(1)}), 0);
    ASSERT_EQ(Regsvr({"/s", "/u", Sample(1)}), 0);
    CRegistry registry(m_file);
    EXPECT_FALSE(registry.KeyExists("HKEY_CLASSES_ROOT\\CLSID\\" + GuidToString(SampleCounterClsid(1))));
    EXPECT_FALSE(registry.KeyExists("HKEY_CLASSES_ROOT\\Sample.Counter1.1"));
    EXPECT_FALSE(registry.KeyExists("HKEY_CLASSES_ROOT\\TypeLib\\" + GuidToString(LIBID_SampleCounter)));
    EXPECT_FALSE(registry.KeyExists("HKEY_CLASSES_ROOT\\Interface\\" + GuidToString(DIID_SampleCounterEvents)));
    EXPECT_TRUE(
        registry.KeyExists("HKEY_CLASSES_ROOT\\Component Categories\\" + GuidToString(CATID_SampleSafeForScripting)));

    IDispatch* raw = nullptr;
    EXPECT_EQ(
        CComRuntime::CoCreateInstance(SampleCounterClsid(1), nullptr, IID_IDispatch, reinterpret_cast<void**>(&raw)),
        REGDB_E_CLASSNOTREG);
    CLSID clsid{};
    EXPECT_EQ(CComRuntime::CLSIDFromProgID("Sample.Counter1.1", &clsid), CO_E_CLASSSTRING);
}

TEST_F(RegistrationTest, ThreeRegistrationsAtOnceAllLand)
{
    std::vector<std::future<int>> runs;
    for (int variant = 1; variant <= 3; ++variant)
        runs.push_back(std::async(std::launch::async, [this, variant] { return Regsvr({"/s", Sample(variant)}); }));
    for (auto& run : runs)
        EXPECT_EQ(run.get(), 0);
    for (int variant = 1; variant <= 3; ++variant) {
        SCOPED_TRACE(variant);
        EXPECT_EQ(Value("CLSID\\" + GuidToString(SampleCounterClsid(variant)) + "\\InprocServer32"), Sample(variant));
        EXPECT_EQ(Value(SampleCounterProgId(variant) + "\\CLSID"), GuidToString(SampleCounterClsid(variant)));
    }
}

TEST_F(RegistrationTest, TheLibraryRecordStaysCurrentUntilTheFileChangesOrIsUnregistered)
{
    namespace fs = std::filesystem;
    // Copies of a sample, so the test may change its file.
    const std::string library = m_tree.PathOf("bin/SampleControl1.so");
    const std::string elsewhere = m_tree.PathOf("other/SampleControl1.so");
    for (const std::string& copy : {library, elsewhere}) {
        fs::create_directories(fs::path(copy).parent_path());
        fs::copy_file(Sample(1), copy);
    }
    EXPECT_FALSE(CComLibraryRecord::IsCurrent(library)) << "never registered";

    struct Change
    {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"nothing", [] {}},
        {"registered from another folder",
         [&] {
             ASSERT_EQ(Regsvr({"/s", elsewhere}), 0);
         }},
        {"touched",
         [&] {
             const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
             ASSERT_EQ(::utimensat(AT_FDCWD, library.c_str(), times, 0), 0);
         }},
        {"grown", [&] { std::ofstream(library, std::ios::app) << '\0'; }},
        {"unregistered",
         [&] {
             ASSERT_EQ(Regsvr({"/s", "/u", library}), 0);
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        ASSERT_EQ(Regsvr({"/s", library}), 0);
        ASSERT_TRUE(CComLibraryRecord::IsCurrent(library));
        change.apply();
        EXPECT_EQ(CComLibraryRecord::IsCurrent(library), std::string(change.what) == "nothing");
    }
}

TEST_F(RegistrationTest, ReportsLibrariesThatCannotBeRegistered)
{
    std::string output;
    EXPECT_EQ(Regsvr({m_tree.PathOf("missing.so")}, &output), 3);
    EXPECT_NE(output.find("failed"), std::string::npos);
    EXPECT_EQ(Regsvr({"/s", m_tree.PathOf("missing.so")}, &output), 3);
    EXPECT_EQ(output, "");
    m_tree.WriteFile("not-a-library.so", "text");
    EXPECT_EQ(Regsvr({"/s", m_tree.PathOf("not-a-library.so")}), 3);
    EXPECT_FALSE(CComLibraryRecord::IsCurrent(m_tree.PathOf("not-a-library.so"))) << "no record of a failure";
    EXPECT_EQ(Regsvr({}), 1);
}

TEST(ScriptHostTest, ReadsArgumentsAsTheirKinds)
{
    EXPECT_EQ(CScriptHost::Tokenize("call Add 40 \"a b\" x"),
              (std::vector<std::string>{"call", "Add", "40", "\"a b", "x"}));
    EXPECT_EQ(CScriptHost::ParseArgument("-7"), CVariant(std::int32_t(-7)));
    EXPECT_EQ(CScriptHost::ParseArgument("2.5"), CVariant(2.5));
    EXPECT_EQ(CScriptHost::ParseArgument("TRUE"), CVariant(true));
    EXPECT_EQ(CScriptHost::ParseArgument("\"42"), CVariant("42"));
    EXPECT_EQ(CScriptHost::ParseArgument("1.2.3"), CVariant("1.2.3"));
}

} // namespace
