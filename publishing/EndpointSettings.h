#pragma once

#include <functional>
#include <string>

// The addresses of the outside services, the fixed word of the last-login
// pass phrase and the maker's support contacts that About forms show. One
// source: "endpoints.json" in the program folder (or the file
// TAVRO_ENDPOINTS_FILE names), each value overridable by an environment
// variable so that tests and probes can point everything at 127.0.0.1.
//
// An empty address turns its feature off; the builders below then return an
// empty text and log once why.
class CEndpointSettings
{
public:
    // Reads the environment through getenv.
    static CEndpointSettings Load();

    // getEnv answers the value of a variable, or nullptr when it is not set
    // (an empty value is an override too: it turns the feature off).
    static CEndpointSettings LoadFrom(const std::string& programFolder,
                                      const std::function<const char*(const char*)>& getEnv);

    // Raw values, without a trailing "/".
    const std::string& CloudApi() const { return m_cloudApi; }
    const std::string& OnlineProbe() const { return m_onlineProbe; }
    const std::string& SharePage() const { return m_sharePage; }
    const std::string& CloudSite() const { return m_cloudSite; }
    const std::string& UpdateSite() const { return m_updateSite; }
    // The help and feedback page, opened as it stands.
    const std::string& HelpPage() const { return m_helpPage; }
    const std::string& Statistics() const { return m_statistics; }
    const std::string& QqShareHost() const { return m_qqShareHost; }
    const std::string& WeiboShareHost() const { return m_weiboShareHost; }
    const std::string& PassPhraseWord() const { return m_passPhraseWord; }
    // Texts shown as they are (not addresses); empty when unset.
    const std::string& SupportSite() const { return m_supportSite; }
    const std::string& SupportEmail() const { return m_supportEmail; }
    const std::string& SupportPhone() const { return m_supportPhone; }
    // The maker's line of the About boxes and the contact for feedback
    // (shown, and copied where a form offers that).
    const std::string& MakerName() const { return m_makerName; }
    const std::string& FeedbackContact() const { return m_feedbackContact; }

    // The cloud client's base address: cloud API + "/api".
    std::string CloudApiBase() const;
    // share page base + "/cloud/" + id.
    std::string ShareUrl(const std::string& shareId) const;
    std::string ForgotPasswordUrl() const;
    std::string RegisterUrl() const;
    std::string UpdatePageUrl() const;
    // The statistics address up to and including "info=".
    std::string StatisticsUrlPrefix() const;
    std::string QqSharePageUrl() const;
    std::string WeiboSharePageUrl() const;

    // The word used when the file and the environment give none (or one
    // that is not five lower-case letters).
    static constexpr const char* DEFAULT_PASS_PHRASE_WORD = "tavro";
    static constexpr const char* FILE_NAME = "endpoints.json";

private:
    std::string m_cloudApi;
    std::string m_onlineProbe;
    std::string m_sharePage;
    std::string m_cloudSite;
    std::string m_updateSite;
    std::string m_helpPage;
    std::string m_statistics;
    std::string m_qqShareHost;
    std::string m_weiboShareHost;
    std::string m_passPhraseWord = DEFAULT_PASS_PHRASE_WORD;
    std::string m_supportSite;
    std::string m_supportEmail;
    std::string m_supportPhone;
    std::string m_makerName;
    std::string m_feedbackContact;
};
