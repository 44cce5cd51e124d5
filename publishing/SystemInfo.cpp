#include "publishing/SystemInfo.h"

#include "framework/system/AsciiText.h"
#include "framework/system/Path.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t MAX_CPU_NAME_BYTES = 49;

std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Removes one pair of surrounding quotes of an os-release value.
std::string Unquote(std::string value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// Mount points in the mount table write space, tab, newline and backslash
// as three octal digits after a backslash.
std::string DecodeMountField(const std::string& field)
{
    std::string decoded;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && std::isdigit(static_cast<unsigned char>(field[i + 1]))) {
            decoded.push_back(static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8)));
            i += 3;
        } else {
            decoded.push_back(field[i]);
        }
    }
    return decoded;
}

bool IsNetworkOrFuseType(const std::string& type)
{
    static const char* const NETWORK_TYPES[] = {"nfs",   "nfs4", "cifs", "smb3",      "smbfs",
                                                "sshfs", "9p",   "ceph", "glusterfs", "afs"};
    if (type.rfind("fuse", 0) == 0)
        return true;
    return std::find_if(std::begin(NETWORK_TYPES), std::end(NETWORK_TYPES),
                        [&](const char* name) { return type == name; }) != std::end(NETWORK_TYPES);
}

} // namespace

SystemInfo::SystemInfo(std::string rootDir) : m_rootDir(std::move(rootDir)) {}

std::string SystemInfo::PathOf(std::string_view relative) const
{
    return CPath::Join(m_rootDir, relative);
}

std::string SystemInfo::GetOSName() const
{
    for (const char* file : {"etc/os-release", "usr/lib/os-release"}) {
        std::istringstream lines(ReadText(PathOf(file)));
        std::string line;
        while (std::getline(lines, line)) {
            if (line.rfind("PRETTY_NAME=", 0) == 0) {
                std::string name = Unquote(std::string(CAsciiText::Trim(std::string_view(line).substr(12))));
                if (!name.empty())
                    return name;
            }
        }
    }
    utsname names{};
    if (uname(&names) != 0)
        return std::string();
    return std::string(names.sysname) + " " + names.release;
}

void SystemInfo::GetCpuInfo(std::string& name, std::string& type) const
{
    std::istringstream lines(ReadText(PathOf("proc/cpuinfo")));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("model name", 0) != 0)
            continue;
        std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string value = line.substr(colon + 1);
        if (!value.empty() && value.front() == ' ')
            value.erase(0, 1);
        name = value.size() <= MAX_CPU_NAME_BYTES ? value : std::string();
        break;
    }
    utsname names{};
    type = ProcessorTypeText(uname(&names) == 0 ? names.machine : "");
}

std::string SystemInfo::ProcessorTypeText(std::string_view machine)
{
    if (machine == "x86_64")
        return "AMD X8664 Processor";
    if (machine.size() == 4 && machine[0] == 'i' && machine.substr(2) == "86" && machine[1] >= '3' && machine[1] <= '6')
        return "Intel Pentium Processor";
    return "未知";
}

std::string SystemInfo::GetDiskInfo() const
{
    std::istringstream lines(ReadText(PathOf("proc/self/mounts")));
    std::string line;
    std::set<dev_t> counted;
    double totalGiB = 0;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string source, mountPoint, type;
        if (!(fields >> source >> mountPoint >> type))
            continue;
        if (source.rfind("/dev/", 0) != 0 || IsNetworkOrFuseType(type))
            continue;
        mountPoint = DecodeMountField(mountPoint);
        struct stat status
        {
        };
        struct statvfs volume
        {
        };
        if (stat(mountPoint.c_str(), &status) != 0 || !counted.insert(status.st_dev).second)
            continue;
        if (statvfs(mountPoint.c_str(), &volume) != 0)
            continue;
        double bytes = static_cast<double>(volume.f_blocks) * static_cast<double>(volume.f_frsize);
        totalGiB += bytes / 1024 / 1024 / 1024;
    }
    return std::to_string(static_cast<long long>(totalGiB)) + "GB";
}

std::string SystemInfo::GetMacAddress() const
{
    struct Interface
    {
        long index;
        bool hasDevice;
        std::string address;
    };
    std::vector<Interface> interfaces;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(PathOf("sys/class/net"), error)) {
        std::string folder = entry.path().string();
        if (CAsciiText::Trim(ReadText(folder + "/type")) != "1")
            continue;
        unsigned bytes[6];
        std::string address(CAsciiText::Trim(ReadText(folder + "/address")));
        if (std::sscanf(address.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x", &bytes[0], &bytes[1], &bytes[2], &bytes[3],
                        &bytes[4], &bytes[5]) != 6)
            continue;
        char text[18];
        std::snprintf(text, sizeof(text), "%02X-%02X-%02X-%02X-%02X-%02X", bytes[0], bytes[1], bytes[2], bytes[3],
                      bytes[4], bytes[5]);
        long index = std::strtol(ReadText(folder + "/ifindex").c_str(), nullptr, 10);
        interfaces.push_back({index, fs::exists(entry.path() / "device", error), text});
    }
    std::sort(interfaces.begin(), interfaces.end(),
              [](const Interface& a, const Interface& b) { return a.index < b.index; });
    bool anyDevice = std::any_of(interfaces.begin(), interfaces.end(), [](const Interface& i) { return i.hasDevice; });
    std::string joined;
    for (const Interface& found : interfaces) {
        if (found.hasDevice || !anyDevice)
            joined += found.address;
    }
    return joined;
}

std::string SystemInfo::GetHostIp() const
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return std::string();
    std::string address;
    for (ifaddrs* entry = list; entry != nullptr && address.empty(); entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        if ((entry->ifa_flags & IFF_UP) == 0 || (entry->ifa_flags & IFF_LOOPBACK) != 0)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof(text)) != nullptr)
            address = text;
    }
    freeifaddrs(list);
    return address;
}

std::string SystemInfo::GetTotalPhysicalMemory() const
{
    std::istringstream lines(ReadText(PathOf("proc/meminfo")));
    std::string line;
    while (std::getline(lines, line)) {
        long long kib = 0;
        if (std::sscanf(line.c_str(), "MemTotal: %lld kB", &kib) == 1)
            return std::to_string(kib / 1024) + " MB";
    }
    return std::string();
}
