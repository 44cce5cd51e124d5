#include "publishing/UpdateLauncher.h"

#include "framework/system/Process.h"
#include "framework/system/TextEscape.h"

#include <glog/logging.h>

#include <utility>

namespace {

// XML text with &, <, >, " and ' as character entities. Characters XML 1.0
// cannot hold at all (control characters other than tab and line ends) are
// left out, so the element stays well-formed.
std::string XmlEscape(const std::string& text)
{
    return CTextEscape::Markup(text, CTextEscape::EQuotes::DoubleAndSingle, CTextEscape::EControls::Drop);
}

std::string Element(const char* name, const std::string& value)
{
    return std::string("<") + name + ">" + XmlEscape(value) + "</" + name + ">";
}

} // namespace

CUpdateLauncher::CUpdateLauncher(UpdateLauncherOptions options) : m_options(std::move(options)) {}

void CUpdateLauncher::SplitDescription(const std::string& text, UpdateNotice& notice)
{
    const std::string separator = "$$";
    std::size_t first = text.find(separator);
    if (first == std::string::npos) {
        notice.time = text;
        notice.version.clear();
        notice.desc.clear();
        return;
    }
    notice.time = text.substr(0, first);
    std::size_t second = text.find(separator, first + separator.size());
    if (second == std::string::npos) {
        notice.version = text.substr(first + separator.size());
        notice.desc.clear();
        return;
    }
    notice.version = text.substr(first + separator.size(), second - first - separator.size());
    notice.desc = text.substr(second + separator.size());
}

std::string CUpdateLauncher::BuildUpdateArgument(const UpdateNotice& notice)
{
    return "\"<upd_info>" + Element("title", "铭学") + Element("version", notice.version) +
           Element("time", notice.time) + Element("size", notice.size) + Element("desc", notice.desc) +
           Element("is_force", notice.force ? "true" : "false") + Element("url", notice.url) +
           Element("exepath", notice.exePath) + "</upd_info>\"";
}

int CUpdateLauncher::CheckForUpdate()
{
    if (!m_pUpdateDlg)
        m_pUpdateDlg = std::make_unique<CUpdateDlg>();
    if (m_options.pageUrl.empty() || m_pUpdateDlg->CheckUpdate(m_options.pageUrl) == 0)
        return 0;

    if (m_options.hideSplash)
        m_options.hideSplash();
    const CUpdateDlg& update = *m_pUpdateDlg;
    LOG(INFO) << (update.m_bForceUpdate ? "Need force update." : "Need update.");

    UpdateNotice notice;
    SplitDescription(update.m_strDesc, notice);
    if (notice.version.empty())
        notice.version = update.m_strNewVersion;
    notice.size = update.m_strAppSize;
    notice.force = update.m_bForceUpdate != 0;
    notice.url = update.m_strDownloadUrl;
    notice.exePath = m_options.exePath.empty() ? CProcess::CurrentExecutablePath() : m_options.exePath;

    ProcessStartInfo start;
    start.Program = m_options.updaterPath;
    start.Arguments = {BuildUpdateArgument(notice)};
    start.Show = EShowWindow::Hidden;
    if (!CProcess::StartDetached(start)) {
        LOG(ERROR) << "The updater " << m_options.updaterPath << " cannot be started; the program goes on.";
        return 0;
    }
    return notice.force ? 1 : 0;
}
