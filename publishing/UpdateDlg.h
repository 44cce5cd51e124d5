#pragma once

#include "publishing/HttpTransport.h"

#include <string>
#include <string_view>

// Asks the update page whether a newer version of the recorder exists and
// keeps the description of that version for the caller, which hands it to
// the updater. Never shown: only the check and its fields are used.
class CUpdateDlg
{
public:
    // Nonzero when the page at address offers a newer version than
    // g_AppVersion. 0 when it does not, or when the page cannot be read, is
    // not the expected JSON object, or names an installer that is not an
    // https address; the fields then keep the values of the previous check.
    int CheckUpdate(const std::string& address);

    // 1 when m_strNewVersion is newer than g_AppVersion, else 0.
    int CompareVersion() const;

    // Compares two versions part by part as numbers, missing parts counting
    // 0: 1 when offered is newer than running, else 0 (also when either is
    // not a dotted list of decimal numbers).
    static int IsNewerVersion(std::string_view offered, std::string_view running);

    // The update fields, filled by a successful check.
    std::string m_strNewVersion;
    // "time$$version$$description".
    std::string m_strDesc;
    int m_bForceUpdate = 0;
    int m_bImportant = 0;
    std::string m_strDownloadUrl;
    std::string m_strAppSize;

    // A dead update site must not hold up the start of the program.
    RequestLimits m_limits{3, 5, 0, 0};

    static constexpr const char* PAGE_PATH = "/cms/vqptnr/index.htm";
};
