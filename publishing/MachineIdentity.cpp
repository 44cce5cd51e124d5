#include "publishing/MachineIdentity.h"

#include "publishing/Digest.h"

#include "framework/system/AsciiText.h"
#include "framework/system/Path.h"
#include "framework/system/TextEscape.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool IsAsciiAlnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsPrintable(unsigned char c)
{
    return c >= 0x20 && c < 0x7F;
}

// A space in a hex serial counts as a zero digit.
int HexValue(char c)
{
    return CAsciiText::IsSpace(c) ? 0 : CTextEscape::HexDigitValue(c);
}

// The whole content of a small file, or empty when it cannot be read.
std::string ReadSmallFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::string();
    std::string text;
    text.resize(4096);
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    return text;
}

// A sysfs attribute: the file's content without surrounding white space.
std::string ReadAttribute(const std::string& path)
{
    return std::string(CAsciiText::Trim(ReadSmallFile(path)));
}

bool IsWholeDiskName(const std::string& name)
{
    static const char* const SKIPPED[] = {"loop", "ram", "zram", "dm-", "md", "sr", "fd"};
    for (const char* prefix : SKIPPED) {
        if (name.rfind(prefix, 0) == 0)
            return false;
    }
    return !name.empty();
}

// Serial number of a SCSI unit serial number page (0x80): 4 header bytes,
// the page length in byte 3, then the text.
std::string SerialFromVpdPage80(const std::string& page)
{
    if (page.size() < 4 || static_cast<unsigned char>(page[1]) != 0x80)
        return std::string();
    std::size_t length = std::min<std::size_t>(static_cast<unsigned char>(page[3]), page.size() - 4);
    return std::string(CAsciiText::Trim(std::string_view(page).substr(4, length)));
}

struct NetInterface
{
    long index = 0;
    int type = 0;
    bool hasDevice = false;
    std::array<std::uint8_t, 6> address{};
};

bool ParseMac(const std::string& text, std::array<std::uint8_t, 6>& address)
{
    unsigned values[6];
    if (std::sscanf(text.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x", &values[0], &values[1], &values[2], &values[3], &values[4],
                    &values[5]) != 6)
        return false;
    for (int i = 0; i < 6; ++i)
        address[i] = static_cast<std::uint8_t>(values[i]);
    return true;
}

bool IsZero(const std::array<std::uint8_t, 6>& address)
{
    return std::all_of(address.begin(), address.end(), [](std::uint8_t b) { return b == 0; });
}

constexpr int ARPHRD_ETHER_TYPE = 1;
constexpr int ARPHRD_LOOPBACK_TYPE = 772;

} // namespace

void ClearMachineIdBuffer(DiskIdentity& identity)
{
    identity.m_szSerial.clear();
    identity.m_szModel.clear();
}

std::string IdentifyString(const std::uint8_t* identify, int firstWord, int lastWord)
{
    std::string text;
    for (int word = firstWord; word <= lastWord; ++word) {
        char high = static_cast<char>(identify[word * 2 + 1]);
        char low = static_cast<char>(identify[word * 2]);
        if (high != ' ')
            text.push_back(high);
        if (low != ' ')
            text.push_back(low);
    }
    std::size_t nul = text.find('\0');
    if (nul != std::string::npos)
        text.resize(nul);
    while (!text.empty() && CAsciiText::IsSpace(text.back()))
        text.pop_back();
    return text;
}

void StoreIdentifyStrings(DiskIdentity& identity, const std::uint8_t* identify)
{
    std::string serial = IdentifyString(identify, 10, 19);
    if (!identity.m_szSerial.empty() || !IsAcceptedSerial(serial))
        return;
    identity.m_szSerial = serial;
    identity.m_szModel = IdentifyString(identify, 27, 46);
}

bool IsAcceptedSerial(std::string_view serial)
{
    return (!serial.empty() && IsAsciiAlnum(serial[0])) || (serial.size() >= 20 && IsAsciiAlnum(serial[19]));
}

std::string DecodeStorageString(std::string_view text)
{
    std::string decoded;
    bool isHex = text.size() % 2 == 0;
    for (std::size_t i = 0; isHex && i < text.size(); i += 2) {
        int high = HexValue(text[i]);
        int low = HexValue(text[i + 1]);
        if (high < 0 || low < 0) {
            isHex = false;
            break;
        }
        auto c = static_cast<unsigned char>(high * 16 + low);
        if (c == 0)
            break;
        if (!IsPrintable(c)) {
            isHex = false;
            break;
        }
        decoded.push_back(static_cast<char>(c));
    }
    if (isHex)
        return std::string(CAsciiText::Trim(decoded));
    for (char c : text) {
        if (!IsPrintable(static_cast<unsigned char>(c)))
            return std::string();
    }
    return std::string(CAsciiText::Trim(text));
}

std::string Md5HexString(std::string_view text)
{
    return CAsciiText::ToUpper(LowerHexText(Md5Of(text)));
}

CMachineIdentity::CMachineIdentity(std::string rootDir) : m_rootDir(std::move(rootDir)) {}

std::string CMachineIdentity::PathOf(std::string_view relative) const
{
    return CPath::Join(m_rootDir, relative);
}

std::string CMachineIdentity::BuildMachineId() const
{
    DiskIdentity identity;
    return BuildMachineId(identity);
}

std::string CMachineIdentity::BuildMachineId(DiskIdentity& identity) const
{
    ReadHardDriveSerial(identity);
    return Md5HexString(identity.m_szSerial + LowerHexText(GetAdapterMac()));
}

std::string CMachineIdentity::FirstWholeDisk() const
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(PathOf("sys/block"), error)) {
        std::string name = entry.path().filename().string();
        if (IsWholeDiskName(name))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names.empty() ? std::string() : names.front();
}

std::string CMachineIdentity::DiskOfDevice(const std::string& majorMinor) const
{
    std::error_code error;
    fs::path device = fs::canonical(PathOf("sys/dev/block/" + majorMinor), error);
    if (error)
        return std::string();
    // A partition's folder lies inside its disk's folder.
    if (fs::exists(device / "partition", error))
        device = device.parent_path();
    std::string name = device.filename().string();
    // A device-mapper or software RAID volume: the disk below its first member.
    if (name.rfind("dm-", 0) == 0 || name.rfind("md", 0) == 0) {
        std::vector<std::string> members;
        for (const auto& entry : fs::directory_iterator(device / "slaves", error))
            members.push_back(entry.path().filename().string());
        std::sort(members.begin(), members.end());
        if (members.empty())
            return std::string();
        std::string member = ReadAttribute(PathOf("sys/class/block/" + members.front() + "/dev"));
        return member.empty() || member == majorMinor ? std::string() : DiskOfDevice(member);
    }
    return IsWholeDiskName(name) ? name : std::string();
}

std::string CMachineIdentity::SystemDiskName() const
{
    std::istringstream mountInfo(ReadSmallFile(PathOf("proc/self/mountinfo")));
    std::string line;
    std::string rootDevice;
    while (std::getline(mountInfo, line)) {
        // id parent major:minor root mount-point ...
        std::istringstream fields(line);
        std::string id, parent, majorMinor, root, mountPoint;
        if (fields >> id >> parent >> majorMinor >> root >> mountPoint && mountPoint == "/")
            rootDevice = majorMinor; // the last mount on "/" is the one in use
    }
    if (!rootDevice.empty() && rootDevice.rfind("0:", 0) != 0) {
        std::string disk = DiskOfDevice(rootDevice);
        if (!disk.empty())
            return disk;
    }
    return FirstWholeDisk();
}

void CMachineIdentity::ReadHardDriveSerial(DiskIdentity& identity) const
{
    identity.m_szSerial.clear();
    std::string disk = SystemDiskName();
    if (disk.empty())
        return;
    std::string folder = "sys/block/" + disk;
    std::string majorMinor = ReadAttribute(PathOf(folder + "/dev"));

    std::vector<std::string> candidates;
    candidates.push_back(ReadAttribute(PathOf(folder + "/serial")));
    candidates.push_back(ReadAttribute(PathOf(folder + "/device/serial")));
    if (!majorMinor.empty()) {
        std::istringstream udev(ReadSmallFile(PathOf("run/udev/data/b" + majorMinor)));
        std::string line;
        while (std::getline(udev, line)) {
            if (line.rfind("E:ID_SERIAL_SHORT=", 0) == 0)
                candidates.push_back(std::string(CAsciiText::Trim(std::string_view(line).substr(18))));
        }
    }
    candidates.push_back(SerialFromVpdPage80(ReadSmallFile(PathOf(folder + "/device/vpd_pg80"))));

    for (const std::string& serial : candidates) {
        if (IsAcceptedSerial(serial)) {
            identity.m_szSerial = serial;
            identity.m_szModel = ReadAttribute(PathOf(folder + "/device/model"));
            return;
        }
    }
}

std::array<std::uint8_t, 6> CMachineIdentity::GetAdapterMac() const
{
    std::vector<NetInterface> interfaces;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(PathOf("sys/class/net"), error)) {
        std::string folder = entry.path().string();
        NetInterface found;
        std::string index = ReadAttribute(folder + "/ifindex");
        std::string type = ReadAttribute(folder + "/type");
        if (index.empty() || type.empty() || !ParseMac(ReadAttribute(folder + "/address"), found.address))
            continue;
        found.index = std::strtol(index.c_str(), nullptr, 10);
        found.type = static_cast<int>(std::strtol(type.c_str(), nullptr, 10));
        found.hasDevice = fs::exists(entry.path() / "device", error);
        interfaces.push_back(found);
    }
    std::sort(interfaces.begin(), interfaces.end(),
              [](const NetInterface& a, const NetInterface& b) { return a.index < b.index; });
    for (const NetInterface& candidate : interfaces) {
        if (candidate.hasDevice && candidate.type == ARPHRD_ETHER_TYPE && !IsZero(candidate.address))
            return candidate.address;
    }
    for (const NetInterface& candidate : interfaces) {
        if (candidate.type != ARPHRD_LOOPBACK_TYPE && !IsZero(candidate.address))
            return candidate.address;
    }
    return {};
}

std::string BuildMachineId(DiskIdentity& identity)
{
    return CMachineIdentity().BuildMachineId(identity);
}
