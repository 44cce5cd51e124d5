// Glimpse.so registers itself through the registration tool, unregisters,
// and serves only its own classes.
#include "glimpse/GlimpseIds.h"

#include "framework/com/ComLibrary.h"
#include "framework/com/IClassFactory.h"
#include "framework/system/Registry.h"

#include "tests/support/TempTree.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

namespace {

const std::string BIN = TAVRO_BIN_DIR;

std::string Library()
{
    char resolved[PATH_MAX];
    return ::realpath(GLIMPSE_LIBRARY, resolved) != nullptr ? resolved : GLIMPSE_LIBRARY;
}

std::string Folder(const std::string& path)
{
    return path.substr(0, path.rfind('/'));
}

class GlimpseRegistrationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_file = m_tree.PathOf("registry.json");
        ::setenv(CRegistry::LOCATION_VARIABLE, m_file.c_str(), 1);
    }

    int Regsvr(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), BIN + "/regsvr");
        std::string output;
        const int status = RunProgram(arguments, &output);
        EXPECT_EQ(output, "") << "silent";
        return status;
    }

    bool Exists(const std::string& key) { return CRegistry(m_file).KeyExists("HKEY_CLASSES_ROOT\\" + key); }

    CTempTree m_tree;
    std::string m_file;
};

const std::string CONTROL = "CLSID\\" + GuidToString(CLSID_Glimpse);
const std::string PAGE = "CLSID\\" + GuidToString(CLSID_GlimpsePropPage);
const std::string TYPELIB = "TypeLib\\" + GuidToString(LIBID_GLIMPSELib);
const std::string DISPATCH = "Interface\\" + GuidToString(DIID__DGlimpse);
const std::string EVENTS = "Interface\\" + GuidToString(DIID__DGlimpseEvents);
const std::string SCRIPTING = "Component Categories\\" + GuidToString(CATID_SafeForScripting);
const std::string INITIALISING = "Component Categories\\" + GuidToString(CATID_SafeForInitializing);

TEST_F(GlimpseRegistrationTest, RegisteringTwiceWritesWhatHostsLookUp)
{
    ASSERT_EQ(Regsvr({"/s", GLIMPSE_LIBRARY}), 0);
    ASSERT_EQ(Regsvr({"/s", GLIMPSE_LIBRARY}), 0);

    const std::string library = Library();
    const std::string libid = GuidToString(LIBID_GLIMPSELib);
    const std::string stub = "{00020420-0000-0000-C000-000000000046}";
    const struct
    {
        std::string key;
        std::string name;
        std::string value;
    } entries[] = {
        {CONTROL, "", "Glimpse Control"},
        {CONTROL + "\\InprocServer32", "", library},
        {CONTROL + "\\InprocServer32", "ThreadingModel", "Apartment"},
        {CONTROL + "\\ProgID", "", "GLIMPSE.GlimpseCtrl.1"},
        {CONTROL + "\\ToolboxBitmap32", "", library + ", 1"},
        {CONTROL + "\\MiscStatus", "", "0"},
        {CONTROL + "\\MiscStatus\\1", "", "131473"},
        {CONTROL + "\\TypeLib", "", libid},
        {CONTROL + "\\Version", "", "1.0"},
        {"GLIMPSE.GlimpseCtrl.1", "", "Glimpse Control"},
        {"GLIMPSE.GlimpseCtrl.1\\CLSID", "", GuidToString(CLSID_Glimpse)},
        {PAGE, "", "Glimpse Property Page"},
        {PAGE + "\\InprocServer32", "", library},
        {PAGE + "\\InprocServer32", "ThreadingModel", "Apartment"},
        {TYPELIB + "\\1.0", "", "Glimpse ActiveX Control module"},
        {TYPELIB + "\\1.0\\0\\linux", "", library},
        {TYPELIB + "\\1.0\\FLAGS", "", "0"},
        {TYPELIB + "\\1.0\\HELPDIR", "", Folder(library)},
        {DISPATCH, "", "_DGlimpse"},
        {DISPATCH + "\\TypeLib", "", libid},
        {DISPATCH + "\\TypeLib", "Version", "1.0"},
        {DISPATCH + "\\ProxyStubClsid32", "", stub},
        {EVENTS, "", "_DGlimpseEvents"},
        {EVENTS + "\\TypeLib", "", libid},
        {EVENTS + "\\TypeLib", "Version", "1.0"},
        {EVENTS + "\\ProxyStubClsid32", "", stub},
        {SCRIPTING, "409", "Controls that are safely scriptable"},
        {INITIALISING, "409", "Controls safely initializable from persistent data"},
    };
    CRegistry registry(m_file);
    for (const auto& entry : entries) {
        EXPECT_EQ(registry.GetString("HKEY_CLASSES_ROOT\\" + entry.key, entry.name).value_or("<missing>"), entry.value)
            << entry.key << " [" << entry.name << "]";
    }
    EXPECT_TRUE(Exists(CONTROL + "\\Control"));
    EXPECT_TRUE(Exists(CONTROL + "\\Implemented Categories\\" + GuidToString(CATID_SafeForScripting)));
    EXPECT_TRUE(Exists(CONTROL + "\\Implemented Categories\\" + GuidToString(CATID_SafeForInitializing)));
}

TEST_F(GlimpseRegistrationTest, UnregisteringKeepsOnlyTheCategoryDescriptions)
{
    ASSERT_EQ(Regsvr({"/s", GLIMPSE_LIBRARY}), 0);
    ASSERT_EQ(Regsvr({"/s", "/u", GLIMPSE_LIBRARY}), 0);
    for (const std::string& key : {CONTROL, PAGE, std::string("GLIMPSE.GlimpseCtrl.1"), TYPELIB, DISPATCH, EVENTS})
        EXPECT_FALSE(Exists(key)) << key;
    EXPECT_TRUE(Exists(SCRIPTING));
    EXPECT_TRUE(Exists(INITIALISING));
}

TEST_F(GlimpseRegistrationTest, TheLibraryServesOnlyItsOwnClasses)
{
    CComLibrary* library = CComLibrary::Load(GLIMPSE_LIBRARY);
    ASSERT_NE(library, nullptr);
    void* factory = nullptr;
    const CLSID unknown{0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
    EXPECT_EQ(static_cast<std::uint32_t>(library->GetClassObject(unknown, IID_IClassFactory, &factory)), 0x80040111u);
    EXPECT_EQ(factory, nullptr);
    for (const CLSID& served : {CLSID_Glimpse, CLSID_GlimpsePropPage}) {
        ASSERT_EQ(library->GetClassObject(served, IID_IClassFactory, &factory), S_OK);
        static_cast<IClassFactory*>(factory)->Release();
    }
    for (const char* name : {"DllRegisterServer", "DllUnregisterServer", "DllGetClassObject", "DllCanUnloadNow"})
        EXPECT_NE(library->Export(name), nullptr) << name;
}

} // namespace
