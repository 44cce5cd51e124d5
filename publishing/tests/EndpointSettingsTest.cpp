#include "publishing/EndpointSettings.h"

#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <map>

namespace {

class EndpointSettingsTest : public ::testing::Test
{
protected:
    CEndpointSettings Load()
    {
        return CEndpointSettings::LoadFrom(m_tree.Root(), [this](const char* name) -> const char* {
            auto found = m_env.find(name);
            return found == m_env.end() ? nullptr : found->second.c_str();
        });
    }

    CTempTree m_tree;
    std::map<std::string, std::string> m_env;
};

TEST_F(EndpointSettingsTest, FileValuesBuildEveryAddress)
{
    m_tree.WriteFile("endpoints.json", R"({
        "cloudApi": "https://cloud.example.org/", "onlineProbe": "https://probe.example.org",
        "sharePage": "https://share.example.org", "cloudSite": "https://site.example.org",
        "updateSite": "https://update.example.org", "statistics": "https://stat.example.org",
        "qqShareHost": "https://qq.example.org", "weiboShareHost": "https://weibo.example.org",
        "passPhraseWord": "abcde"})");
    CEndpointSettings settings = Load();
    EXPECT_EQ(settings.CloudApiBase(), "https://cloud.example.org/api");
    EXPECT_EQ(settings.OnlineProbe(), "https://probe.example.org");
    EXPECT_EQ(settings.ShareUrl("Ab12"), "https://share.example.org/cloud/Ab12");
    EXPECT_EQ(settings.ForgotPasswordUrl(), "https://site.example.org/cloud/forgetpassword/load_page");
    EXPECT_EQ(settings.RegisterUrl(), "https://site.example.org/cloud/register.jsp");
    EXPECT_EQ(settings.UpdatePageUrl(), "https://update.example.org/cms/vqptnr/index.htm");
    EXPECT_EQ(settings.StatisticsUrlPrefix(), "https://stat.example.org/1.was?info=");
    EXPECT_EQ(settings.QqSharePageUrl(), "https://qq.example.org/widget/shareqq/index.html");
    EXPECT_EQ(settings.WeiboSharePageUrl(), "https://weibo.example.org/share/share.php");
    EXPECT_EQ(settings.PassPhraseWord(), "abcde");
}

TEST_F(EndpointSettingsTest, EnvironmentOverridesAndEmptyTurnsAFeatureOff)
{
    m_tree.WriteFile("endpoints.json", R"({"cloudApi": "https://cloud.example.org",
        "updateSite": "https://update.example.org", "statistics": "https://stat.example.org"})");
    m_env["TAVRO_CLOUD_API"] = "http://127.0.0.1:4567";
    m_env["TAVRO_UPDATE_SITE"] = "";
    m_env["TAVRO_STATISTICS"] = "file:///etc/passwd";
    CEndpointSettings settings = Load();
    EXPECT_EQ(settings.CloudApiBase(), "http://127.0.0.1:4567/api");
    EXPECT_EQ(settings.UpdatePageUrl(), "");
    EXPECT_EQ(settings.StatisticsUrlPrefix(), "");
    EXPECT_EQ(settings.ShareUrl("x"), "");
}

TEST_F(EndpointSettingsTest, TheProbeFollowsACloudServiceMovedByItsVariable)
{
    m_tree.WriteFile("endpoints.json", R"({"cloudApi": "https://cloud.example.org",
        "onlineProbe": "https://probe.example.org"})");
    struct Case
    {
        const char* name;
        std::map<std::string, std::string> env;
        const char* probe;
    };
    const Case cases[] = {
        {"file only", {}, "https://probe.example.org"},
        {"service moved", {{"TAVRO_CLOUD_API", "http://127.0.0.1:4567/"}}, "http://127.0.0.1:4567"},
        {"service turned off", {{"TAVRO_CLOUD_API", ""}}, ""},
        {"both moved",
         {{"TAVRO_CLOUD_API", "http://127.0.0.1:4567"}, {"TAVRO_ONLINE_PROBE", "http://127.0.0.1:80"}},
         "http://127.0.0.1:80"},
        {"probe off, service moved", {{"TAVRO_CLOUD_API", "http://127.0.0.1:4567"}, {"TAVRO_ONLINE_PROBE", ""}}, ""},
        {"probe moved alone", {{"TAVRO_ONLINE_PROBE", "http://127.0.0.1:80"}}, "http://127.0.0.1:80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_env = c.env;
        EXPECT_EQ(Load().OnlineProbe(), c.probe);
    }
}

TEST_F(EndpointSettingsTest, FileCanBeChosenAndABadWordKeepsTheBuiltInOne)
{
    m_tree.WriteFile("other.json", R"({"cloudApi": "http://127.0.0.1:1", "passPhraseWord": "Ab1"})");
    m_env["TAVRO_ENDPOINTS_FILE"] = m_tree.PathOf("other.json");
    CEndpointSettings settings = Load();
    EXPECT_EQ(settings.CloudApi(), "http://127.0.0.1:1");
    EXPECT_EQ(settings.PassPhraseWord(), CEndpointSettings::DEFAULT_PASS_PHRASE_WORD);

    m_env["TAVRO_ENDPOINTS_FILE"] = m_tree.PathOf("missing.json");
    m_env["TAVRO_PASS_PHRASE_WORD"] = "qwert";
    CEndpointSettings missing = Load();
    EXPECT_EQ(missing.CloudApiBase(), "");
    EXPECT_EQ(missing.PassPhraseWord(), "qwert");
    // Texts that neither the file nor the environment gives are empty.
    EXPECT_EQ(missing.MakerName(), "");
    EXPECT_EQ(missing.FeedbackContact(), "");
}

TEST_F(EndpointSettingsTest, SupportContactsAreTextsThatTheEnvironmentOverrides)
{
    // Texts, not addresses: none of them is refused for not starting with http.
    m_tree.WriteFile("endpoints.json", R"({"supportSite": "www.example.org", "supportEmail": "help@example.org",
        "supportPhone": "010-1234 5678", "makerName": "示例工作室", "feedbackContact": "QQ 群 12345"})");
    CEndpointSettings fromFile = Load();
    EXPECT_EQ(fromFile.SupportSite(), "www.example.org");
    EXPECT_EQ(fromFile.SupportEmail(), "help@example.org");
    EXPECT_EQ(fromFile.SupportPhone(), "010-1234 5678");
    EXPECT_EQ(fromFile.MakerName(), "示例工作室");
    EXPECT_EQ(fromFile.FeedbackContact(), "QQ 群 12345");

    m_env["TAVRO_SUPPORT_EMAIL"] = "";
    m_env["TAVRO_SUPPORT_PHONE"] = "400 800 1234";
    m_env["TAVRO_MAKER_NAME"] = "";
    m_env["TAVRO_FEEDBACK_CONTACT"] = "feedback@example.org";
    m_tree.WriteFile("endpoints.json", R"({"supportEmail": "help@example.org", "makerName": "示例工作室"})");
    CEndpointSettings overridden = Load();
    EXPECT_EQ(overridden.SupportSite(), "");
    EXPECT_EQ(overridden.SupportEmail(), "");
    EXPECT_EQ(overridden.SupportPhone(), "400 800 1234");
    EXPECT_EQ(overridden.MakerName(), "");
    EXPECT_EQ(overridden.FeedbackContact(), "feedback@example.org");
}

TEST_F(EndpointSettingsTest, ShippedFileUsesHttpsAndTheBuiltInWord)
{
    m_env["TAVRO_ENDPOINTS_FILE"] = TAVRO_BIN_DIR "/endpoints.json";
    CEndpointSettings settings = Load();
    for (const std::string& address :
         {settings.CloudApi(), settings.OnlineProbe(), settings.SharePage(), settings.CloudSite(),
          settings.UpdateSite(), settings.Statistics(), settings.QqShareHost(), settings.WeiboShareHost()})
        EXPECT_EQ(address.rfind("https://", 0), 0u) << address;
    EXPECT_EQ(settings.PassPhraseWord(), CEndpointSettings::DEFAULT_PASS_PHRASE_WORD);
    EXPECT_FALSE(settings.MakerName().empty());
    EXPECT_FALSE(settings.FeedbackContact().empty());
}

} // namespace
