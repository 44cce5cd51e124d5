#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A folder where courses could be saved, with its free space.
struct SaveRootCandidate
{
    std::string Root;
    std::uint64_t FreeBytes = 0;
};

// Picks the save folder when the settings cannot be read: the candidate with
// the most whole gigabytes free wins, ties go to the root that sorts first
// byte-wise, and a volume with less than 1 GB free is never chosen.
class CSavePathChooser
{
public:
    // The chosen root, or an empty text when no candidate qualifies.
    static std::string ChooseRoot(const std::vector<SaveRootCandidate>& candidates);

    // The user's home folder and the writable volumes the user has mounted
    // (under /media, /run/media and /mnt), with their free space.
    static std::vector<SaveRootCandidate> FindCandidates();

    // The save path for a fresh start: the chosen root + "我的课程/", or the
    // home folder + "我的课程/" when nothing qualifies.
    static std::string DefaultSavePath();
};
