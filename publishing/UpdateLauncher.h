#pragma once

#include "publishing/UpdateDlg.h"

#include <functional>
#include <memory>
#include <string>

// What the updater is told about a newer version.
struct UpdateNotice
{
    std::string version;
    std::string time;
    std::string size;
    std::string desc;
    bool force = false;
    std::string url;     // the installer's address
    std::string exePath; // the running recorder, closed and restarted by the updater
};

// Where the launcher finds the update page and the updater.
struct UpdateLauncherOptions
{
    // The update page; empty: no check.
    std::string pageUrl;
    // The updater program (program folder + "/Upkeep").
    std::string updaterPath;
    // The recorder's own path; empty: the running executable.
    std::string exePath;
    // Ends the splash window before the updater shows its notice.
    std::function<void()> hideSplash;
};

// The main dialog's update step at start-up: asks the update page through
// CUpdateDlg and, for a newer version, starts the updater with the notice
// as its one argument.
//
// CheckForUpdate answers 1 when a forced update was handed to the updater:
// the main dialog then ends at once (IDCANCEL) so that the updater can
// replace the program. It answers 0 in every other case, also when the
// updater could not be started, so a missing updater never locks the user
// out of the program.
class CUpdateLauncher
{
public:
    explicit CUpdateLauncher(UpdateLauncherOptions options);

    int CheckForUpdate();

    // The updater's argument: the upd_info element in one pair of double
    // quotes that belong to the argument, every value XML-escaped.
    static std::string BuildUpdateArgument(const UpdateNotice& notice);

    // Splits "time$$version$$description" at its first two "$$" into the
    // notice's time, version and description.
    static void SplitDescription(const std::string& text, UpdateNotice& notice);

    // The checker, made on first use and kept.
    const CUpdateDlg* UpdateDlg() const { return m_pUpdateDlg.get(); }

private:
    UpdateLauncherOptions m_options;
    std::unique_ptr<CUpdateDlg> m_pUpdateDlg;
};
