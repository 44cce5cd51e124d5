#pragma once

#include <optional>
#include <string>
#include <string_view>

// Keeps a copy of the viewer in the user's data folder and registers it as
// an "open with" application for HTML pages, so a page can be opened with the
// viewer even from a course folder without its own copy.
class CViewerInstaller
{
public:
    static constexpr const char* VERB_TEXT = "使用岚桥课件浏览器打开";
    static constexpr const char* DESKTOP_ENTRY_NAME = "tavro-leafer.desktop";
    static constexpr const char* OPEN_FAILED_TEXT = "打开注册表失败，当前用户权限不足，浏览课件可能会不正常";
    static constexpr const char* WRITE_FAILED_TEXT = "写入注册表失败，当前用户权限不足，浏览课件可能会不正常";

    // $XDG_DATA_HOME, else ~/.local/share.
    static std::string DataHome();

    // <dataHome>/Tavro/Leafer
    static std::string InstalledFolder(const std::string& dataHome);

    // <installed folder>/<file name of runningExe>
    static std::string InstalledCopyPath(const std::string& runningExe, const std::string& dataHome);

    struct CResult
    {
        std::string m_installedPath;
        bool m_copied = false;
        bool m_registered = false;
    };

    // Copies runningExe over the installed copy when it is not the installed
    // copy itself and its version is not lower than the installed one's
    // (a missing copy counts as 0.0.0.0). The copy is written to a temporary
    // file beside the target, made 0755 and renamed over it, so it works
    // while the installed copy runs. After a copy, registers the entry.
    static CResult InstallViewerCopy(const std::string& runningExe, const std::string& dataHome);

    // Writes <dataHome>/applications/tavro-leafer.desktop for programPath.
    static bool RegisterOpenWithVerb(const std::string& programPath, const std::string& dataHome);

    static std::string DesktopEntryText(const std::string& programPath);

    // The program path as one quoted Exec argument; nothing when the path
    // holds a control character, which no Exec line can carry.
    static std::optional<std::string> QuoteExecArgument(std::string_view path);

    // True when both name the same file (symbolic links resolved).
    static bool IsSameFile(const std::string& left, const std::string& right);
};
