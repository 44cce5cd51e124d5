#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The work record of one identity computation: the disk serial found (empty
// when none) and the disk model found with it.
struct DiskIdentity
{
    std::string m_szSerial;
    std::string m_szModel;
};

void ClearMachineIdBuffer(DiskIdentity& identity);

// Text of IDENTIFY DEVICE words firstWord..lastWord (of the 256 little-endian
// words in identify, 512 bytes): each word's high byte then its low byte,
// spaces dropped, trailing white space removed.
std::string IdentifyString(const std::uint8_t* identify, int firstWord, int lastWord);

// Takes the serial (words 10-19) and model (words 27-46) of IDENTIFY data
// into identity, when it has no serial yet and the new one is accepted.
void StoreIdentifyStrings(DiskIdentity& identity, const std::uint8_t* identify);

// A serial counts when its first or its twentieth character is an ASCII
// letter or digit.
bool IsAcceptedSerial(std::string_view serial);

// A storage descriptor's text: read as hex pairs (white space counting as the
// digit 0) when every pair decodes to a printable character, else taken as it
// stands when all of it is printable, else empty; trimmed at both ends.
std::string DecodeStorageString(std::string_view text);

// MD5 of the text's bytes as 32 upper-case hex digits.
std::string Md5HexString(std::string_view text);

// The machine identity: MD5 of the serial of the disk that holds the root
// file system followed by the address of the first device-backed network
// interface (12 lower-case hex digits), as 32 upper-case hex digits. It keys
// the saved logins, so it must not change between runs; it is no secret.
// Everything is read from sysfs, procfs and udev's data under rootDir (the
// real root by default; a fake tree in tests), without root rights.
class CMachineIdentity
{
public:
    explicit CMachineIdentity(std::string rootDir = "/");

    std::string BuildMachineId(DiskIdentity& identity) const;
    std::string BuildMachineId() const;

    // Fills the serial (and model) of the system disk; leaves the serial
    // empty when no source gives an accepted one.
    void ReadHardDriveSerial(DiskIdentity& identity) const;

    // The address of the first network interface backed by a device, by
    // interface index; else of the first other non-loopback interface with a
    // non-zero address; else six zero bytes.
    std::array<std::uint8_t, 6> GetAdapterMac() const;

    // The block device name of the disk that holds the root file system
    // ("vda", "sda", "nvme0n1"); when it cannot be found, the first whole
    // disk by name. Empty when there is none.
    std::string SystemDiskName() const;

private:
    std::string PathOf(std::string_view relative) const;
    std::string DiskOfDevice(const std::string& majorMinor) const;
    std::string FirstWholeDisk() const;

    std::string m_rootDir;
};

// CMachineIdentity().BuildMachineId(identity).
std::string BuildMachineId(DiskIdentity& identity);
