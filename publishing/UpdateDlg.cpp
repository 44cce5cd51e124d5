#include "publishing/UpdateDlg.h"

#include "publishing/ProgramVersion.h"

#include "framework/system/AsciiText.h"
#include "framework/system/JsonText.h"

#include <glog/logging.h>
#include <json/json.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The parts of "1.10.0"; nothing when a part is empty, not decimal or too
// long to be a version number.
std::optional<std::vector<unsigned long>> VersionParts(std::string_view version)
{
    std::vector<unsigned long> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = version.find('.', start);
        std::string_view part =
            version.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part.empty() || part.size() > 9)
            return std::nullopt;
        unsigned long value = 0;
        for (char c : part) {
            if (c < '0' || c > '9')
                return std::nullopt;
            value = value * 10 + static_cast<unsigned long>(c - '0');
        }
        parts.push_back(value);
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

} // namespace

int CUpdateDlg::IsNewerVersion(std::string_view offered, std::string_view running)
{
    std::optional<std::vector<unsigned long>> left = VersionParts(offered);
    std::optional<std::vector<unsigned long>> right = VersionParts(running);
    if (!left || !right)
        return 0;
    std::size_t count = std::max(left->size(), right->size());
    for (std::size_t i = 0; i < count; ++i) {
        unsigned long a = i < left->size() ? (*left)[i] : 0;
        unsigned long b = i < right->size() ? (*right)[i] : 0;
        if (a != b)
            return a > b ? 1 : 0;
    }
    return 0;
}

int CUpdateDlg::CompareVersion() const
{
    return IsNewerVersion(m_strNewVersion, g_AppVersion);
}

int CUpdateDlg::CheckUpdate(const std::string& address)
{
    LOG(INFO) << "CUpdateDlg::CheckUpdate";
    if (address.empty())
        return 0;
    HttpRequest request;
    request.url = address;
    request.limits = m_limits;
    request.redirects = RedirectPolicy::Follow;
    HttpReply reply = CHttpTransport::Perform(request);
    if (reply.status != 200) {
        std::string reason = reply.status == 0 ? "no reply" : "HTTP status " + std::to_string(reply.status);
        // A failed check is an update not offered: a line in the log, nothing on the terminal.
        LOG(WARNING) << "The update check got " << reason << ".";
        return 0;
    }

    Json::Value page;
    if (!CJsonText::Parse(reply.body, page) || !page.isObject()) {
        LOG(WARNING) << "The update page is not a JSON object.";
        return 0;
    }
    static const char* const MEMBERS[] = {"curAppVersion", "desc", "enforeUpdate", "isImportant", "apkUrl", "appSize"};
    for (const char* member : MEMBERS) {
        if (!page[member].isString()) {
            LOG(WARNING) << "The update page has no text member \"" << member << "\".";
            return 0;
        }
    }
    // The updater downloads the installer and runs it: only an address whose
    // server is verified may name it.
    const std::string downloadUrl = page["apkUrl"].asString();
    if (!CAsciiText::StartsWithNoCase(downloadUrl, "https://")) {
        LOG(WARNING) << "The update page names an installer that is not an https address; the update is ignored.";
        return 0;
    }

    m_strNewVersion = page["curAppVersion"].asString();
    m_strDesc = page["desc"].asString();
    m_bForceUpdate = page["enforeUpdate"].asString().empty() ? 0 : 1;
    m_bImportant = page["isImportant"].asString().empty() ? 0 : 1;
    m_strDownloadUrl = downloadUrl;
    m_strAppSize = page["appSize"].asString();
    return CompareVersion();
}
