#include "leafer/app/ViewerInstaller.h"

#include "framework/system/Process.h"
#include "framework/system/VersionNote.h"

#include "framework/system/AtomicFile.h"
#include "framework/system/Path.h"

#include <glog/logging.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

bool CopyFileTo(int sourceFd, int targetFd)
{
    char buffer[1 << 16];
    while (true) {
        ssize_t got = read(sourceFd, buffer, sizeof(buffer));
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        ssize_t written = 0;
        while (written < got) {
            ssize_t n = write(targetFd, buffer + written, static_cast<size_t>(got - written));
            if (n <= 0)
                return false;
            written += n;
        }
    }
}

// Writes a copy of source as target through a temporary file in target's
// folder: a running installed copy keeps its old file, new starts get the
// new one.
bool ReplaceFile(const std::string& source, const std::string& target)
{
    int sourceFd = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (sourceFd < 0)
        return false;
    std::string temporary = target + ".XXXXXX";
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    int targetFd = mkostemp(name.data(), O_CLOEXEC);
    if (targetFd < 0) {
        close(sourceFd);
        return false;
    }
    bool ok = CopyFileTo(sourceFd, targetFd) && fchmod(targetFd, 0755) == 0 && fsync(targetFd) == 0;
    close(sourceFd);
    ok = close(targetFd) == 0 && ok;
    if (ok && rename(name.data(), target.c_str()) == 0)
        return true;
    unlink(name.data());
    return false;
}

std::string CurrentVersionText(const std::string& path)
{
    return CVersionNote::GetFileVersionString(path);
}

} // namespace

std::string CViewerInstaller::DataHome()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/')
        return dataHome;
    const char* home = std::getenv("HOME");
    return CPath::Join(home != nullptr ? home : "/tmp", ".local/share");
}

std::string CViewerInstaller::InstalledFolder(const std::string& dataHome)
{
    return CPath::Join(dataHome, "Tavro", "Leafer");
}

std::string CViewerInstaller::InstalledCopyPath(const std::string& runningExe, const std::string& dataHome)
{
    return CPath::Join(InstalledFolder(dataHome), CPath::LastComponent(runningExe));
}

bool CViewerInstaller::IsSameFile(const std::string& left, const std::string& right)
{
    struct stat a
    {
    }, b{};
    if (stat(left.c_str(), &a) != 0 || stat(right.c_str(), &b) != 0)
        return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

CViewerInstaller::CResult CViewerInstaller::InstallViewerCopy(const std::string& runningExe,
                                                              const std::string& dataHome)
{
    CResult result;
    std::string folder = InstalledFolder(dataHome);
    result.m_installedPath = InstalledCopyPath(runningExe, dataHome);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (IsSameFile(runningExe, result.m_installedPath))
        return result;
    std::string runningVersion = CurrentVersionText(runningExe);
    std::string installedVersion = CurrentVersionText(result.m_installedPath);
    if (CVersionNote::CompareTexts(runningVersion, installedVersion) < 0) {
        LOG(INFO) << "Installed viewer " << installedVersion << " is newer than this one (" << runningVersion << ")";
        return result;
    }
    if (!ReplaceFile(runningExe, result.m_installedPath)) {
        LOG(WARNING) << "Cannot install the viewer copy in " << folder << "; this copy is used";
        return result;
    }
    result.m_copied = true;
    result.m_registered = RegisterOpenWithVerb(result.m_installedPath, dataHome);
    return result;
}

std::optional<std::string> CViewerInstaller::QuoteExecArgument(std::string_view path)
{
    // Desktop Entry rules: inside a quoted argument '"', '`', '$' and '\'
    // take a backslash; the Exec value is a string, whose own escaping then
    // doubles every backslash; '%' is written '%%'.
    std::string quoted = "\"";
    for (char c : path) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return std::nullopt;
        switch (c) {
        case '"':
        case '`':
        case '$':
            quoted += "\\\\";
            quoted += c;
            break;
        case '\\':
            quoted += "\\\\\\\\";
            break;
        case '%':
            quoted += "%%";
            break;
        default:
            quoted += c;
        }
    }
    quoted += '"';
    return quoted;
}

std::string CViewerInstaller::DesktopEntryText(const std::string& programPath)
{
    std::optional<std::string> exec = QuoteExecArgument(programPath);
    return std::string("[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=") +
           VERB_TEXT +
           "\n"
           "Exec=" +
           exec.value_or("") +
           " %f\n"
           "MimeType=text/html;application/xhtml+xml;\n"
           "NoDisplay=true\n"
           "Terminal=false\n";
}

bool CViewerInstaller::RegisterOpenWithVerb(const std::string& programPath, const std::string& dataHome)
{
    std::string folder = CPath::Join(dataHome, "applications");
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder, error)) {
        LOG(ERROR) << OPEN_FAILED_TEXT;
        return false;
    }
    if (!QuoteExecArgument(programPath) ||
        !CAtomicFile::Save(CPath::Join(folder, DESKTOP_ENTRY_NAME), DesktopEntryText(programPath))) {
        LOG(ERROR) << WRITE_FAILED_TEXT;
        return false;
    }
    // Lets desktops see the new MIME association at once; best effort.
    ProcessStartInfo update;
    update.Program = "update-desktop-database";
    update.Arguments = {"-q", folder};
    update.Show = EShowWindow::Hidden;
    if (std::optional<CChildProcess> child = CProcess::Start(update))
        child->Wait(5000);
    return true;
}
