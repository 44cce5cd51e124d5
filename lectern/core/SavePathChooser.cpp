#include "lectern/core/SavePathChooser.h"

#include "framework/system/Path.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

const char* const COURSES_FOLDER = "我的课程";

bool FreeBytesOf(const std::string& root, std::uint64_t& freeBytes)
{
    struct statvfs info
    {
    };
    if (::statvfs(root.c_str(), &info) != 0)
        return false;
    freeBytes = static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
    return true;
}

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    return home != nullptr && home[0] == '/' ? home : std::string();
}

bool IsUserVolumeMountPoint(const std::string& device, const std::string& mountPoint)
{
    if (device.rfind("/dev/", 0) != 0)
        return false;
    for (const char* prefix : {"/media/", "/run/media/", "/mnt/"}) {
        if (mountPoint.rfind(prefix, 0) == 0)
            return true;
    }
    return false;
}

bool IsOctalDigit(char c)
{
    return c >= '0' && c <= '7';
}

// /proc/self/mounts writes blanks, tabs and backslashes in paths as "\ooo".
std::string UnescapeMountField(const std::string& field)
{
    std::string result;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && IsOctalDigit(field[i + 1]) && IsOctalDigit(field[i + 2]) &&
            IsOctalDigit(field[i + 3])) {
            result.push_back(
                static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0')));
            i += 3;
        } else {
            result.push_back(field[i]);
        }
    }
    return result;
}

} // namespace

std::string CSavePathChooser::ChooseRoot(const std::vector<SaveRootCandidate>& candidates)
{
    std::vector<SaveRootCandidate> sorted = candidates;
    std::stable_sort(sorted.begin(), sorted.end(), [](const SaveRootCandidate& left, const SaveRootCandidate& right) {
        return left.Root < right.Root;
    });
    std::string chosen;
    std::uint64_t bestGigabytes = 0;
    for (const SaveRootCandidate& candidate : sorted) {
        std::uint64_t gigabytes = candidate.FreeBytes >> 30;
        if (gigabytes > bestGigabytes) {
            bestGigabytes = gigabytes;
            chosen = candidate.Root;
        }
    }
    return chosen;
}

std::vector<SaveRootCandidate> CSavePathChooser::FindCandidates()
{
    std::vector<SaveRootCandidate> candidates;
    auto addIfWritable = [&candidates](const std::string& root) {
        std::uint64_t freeBytes = 0;
        if (!root.empty() && ::access(root.c_str(), W_OK) == 0 && FreeBytesOf(root, freeBytes))
            candidates.push_back(SaveRootCandidate{root, freeBytes});
    };
    addIfWritable(HomeFolder());

    std::ifstream mounts("/proc/self/mounts");
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string device;
        std::string mountPoint;
        fields >> device >> mountPoint;
        mountPoint = UnescapeMountField(mountPoint);
        if (IsUserVolumeMountPoint(device, mountPoint))
            addIfWritable(mountPoint);
    }
    return candidates;
}

std::string CSavePathChooser::DefaultSavePath()
{
    std::string root = ChooseRoot(FindCandidates());
    if (root.empty())
        root = HomeFolder();
    return CPath::WithTrailingSeparator(CPath::Join(root, COURSES_FOLDER));
}
