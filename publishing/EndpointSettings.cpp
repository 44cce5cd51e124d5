#include "publishing/EndpointSettings.h"

#include "framework/system/FileOperation.h"
#include "framework/system/JsonText.h"
#include "framework/system/Path.h"

#include <glog/logging.h>
#include <json/json.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

struct SettingKey
{
    const char* jsonKey;
    const char* envName;
    std::string CEndpointSettings::*member;
    const char* feature;
};

bool IsHttpAddress(const std::string& value)
{
    return value.rfind("http://", 0) == 0 || value.rfind("https://", 0) == 0;
}

bool IsPassPhraseWord(const std::string& word)
{
    if (word.size() != 5)
        return false;
    for (char c : word) {
        if (c < 'a' || c > 'z')
            return false;
    }
    return true;
}

std::string WithoutTrailingSlash(std::string value)
{
    while (!value.empty() && value.back() == '/')
        value.pop_back();
    return value;
}

// base + path, or empty with a log line when the feature's address is off.
std::string Compose(const std::string& base, const char* path, const char* feature)
{
    if (base.empty()) {
        LOG(INFO) << "No address is set for " << feature << ": the feature is off.";
        return std::string();
    }
    return base + path;
}

Json::Value ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        LOG(WARNING) << "Endpoints file " << path << " cannot be read; every outside service is off.";
        return Json::Value(Json::objectValue);
    }
    std::stringstream content;
    content << file.rdbuf();
    Json::Value root;
    if (!CJsonText::Parse(content.str(), root) || !root.isObject()) {
        LOG(ERROR) << "Endpoints file " << path << " is not a JSON object; every outside service is off.";
        return Json::Value(Json::objectValue);
    }
    return root;
}

} // namespace

CEndpointSettings CEndpointSettings::Load()
{
    return LoadFrom(CFileOperation().GetExeFolder(), [](const char* name) { return std::getenv(name); });
}

CEndpointSettings CEndpointSettings::LoadFrom(const std::string& programFolder,
                                              const std::function<const char*(const char*)>& getEnv)
{
    static const SettingKey KEYS[] = {
        {"cloudApi", "TAVRO_CLOUD_API", &CEndpointSettings::m_cloudApi, "the cloud service"},
        {"onlineProbe", "TAVRO_ONLINE_PROBE", &CEndpointSettings::m_onlineProbe, "the online probe"},
        {"sharePage", "TAVRO_SHARE_PAGE", &CEndpointSettings::m_sharePage, "share pages"},
        {"cloudSite", "TAVRO_CLOUD_SITE", &CEndpointSettings::m_cloudSite, "the cloud site"},
        {"updateSite", "TAVRO_UPDATE_SITE", &CEndpointSettings::m_updateSite, "the update check"},
        {"helpPage", "TAVRO_HELP_PAGE", &CEndpointSettings::m_helpPage, "the help page"},
        {"statistics", "TAVRO_STATISTICS", &CEndpointSettings::m_statistics, "usage statistics"},
        {"qqShareHost", "TAVRO_QQ_SHARE_HOST", &CEndpointSettings::m_qqShareHost, "QQ sharing"},
        {"weiboShareHost", "TAVRO_WEIBO_SHARE_HOST", &CEndpointSettings::m_weiboShareHost, "Weibo sharing"},
    };

    const char* fileOverride = getEnv("TAVRO_ENDPOINTS_FILE");
    std::string path = fileOverride != nullptr && *fileOverride != '\0' ? std::string(fileOverride)
                                                                        : CPath::Join(programFolder, FILE_NAME);
    Json::Value root = ReadFile(path);

    CEndpointSettings settings;
    for (const SettingKey& key : KEYS) {
        std::string value;
        if (const char* fromEnv = getEnv(key.envName))
            value = fromEnv;
        else if (root[key.jsonKey].isString())
            value = root[key.jsonKey].asString();
        value = WithoutTrailingSlash(value);
        if (!value.empty() && !IsHttpAddress(value)) {
            LOG(ERROR) << "The address for " << key.feature << " is not an http or https address; the feature is off.";
            value.clear();
        }
        if (value.empty())
            LOG(INFO) << "No address is set for " << key.feature << ": the feature is off.";
        settings.*(key.member) = value;
    }

    // The probe checks that the cloud service can be reached. The file names
    // both; a service moved by its variable alone takes its probe along, so
    // the login never probes a host that is no longer the service.
    if (getEnv("TAVRO_CLOUD_API") != nullptr && getEnv("TAVRO_ONLINE_PROBE") == nullptr)
        settings.m_onlineProbe = settings.m_cloudApi;

    static const SettingKey CONTACTS[] = {
        {"supportSite", "TAVRO_SUPPORT_SITE", &CEndpointSettings::m_supportSite, "the support site"},
        {"supportEmail", "TAVRO_SUPPORT_EMAIL", &CEndpointSettings::m_supportEmail, "the support e-mail"},
        {"supportPhone", "TAVRO_SUPPORT_PHONE", &CEndpointSettings::m_supportPhone, "the support telephone"},
        {"makerName", "TAVRO_MAKER_NAME", &CEndpointSettings::m_makerName, "the maker's name"},
        {"feedbackContact", "TAVRO_FEEDBACK_CONTACT", &CEndpointSettings::m_feedbackContact, "the feedback contact"},
    };
    for (const SettingKey& key : CONTACTS) {
        if (const char* fromEnv = getEnv(key.envName))
            settings.*(key.member) = fromEnv;
        else if (root[key.jsonKey].isString())
            settings.*(key.member) = root[key.jsonKey].asString();
    }

    std::string word;
    if (const char* fromEnv = getEnv("TAVRO_PASS_PHRASE_WORD"))
        word = fromEnv;
    else if (root["passPhraseWord"].isString())
        word = root["passPhraseWord"].asString();
    if (IsPassPhraseWord(word)) {
        settings.m_passPhraseWord = word;
    } else if (!word.empty()) {
        LOG(ERROR) << "The pass-phrase word setting is not five lower-case letters; the built-in word is used.";
    }
    return settings;
}

std::string CEndpointSettings::CloudApiBase() const
{
    return Compose(m_cloudApi, "/api", "the cloud service");
}

std::string CEndpointSettings::ShareUrl(const std::string& shareId) const
{
    std::string base = Compose(m_sharePage, "/cloud/", "share pages");
    return base.empty() ? base : base + shareId;
}

std::string CEndpointSettings::ForgotPasswordUrl() const
{
    return Compose(m_cloudSite, "/cloud/forgetpassword/load_page", "the cloud site");
}

std::string CEndpointSettings::RegisterUrl() const
{
    return Compose(m_cloudSite, "/cloud/register.jsp", "the cloud site");
}

std::string CEndpointSettings::UpdatePageUrl() const
{
    return Compose(m_updateSite, "/cms/vqptnr/index.htm", "the update check");
}

std::string CEndpointSettings::StatisticsUrlPrefix() const
{
    return Compose(m_statistics, "/1.was?info=", "usage statistics");
}

std::string CEndpointSettings::QqSharePageUrl() const
{
    return Compose(m_qqShareHost, "/widget/shareqq/index.html", "QQ sharing");
}

std::string CEndpointSettings::WeiboSharePageUrl() const
{
    return Compose(m_weiboShareHost, "/share/share.php", "Weibo sharing");
}
