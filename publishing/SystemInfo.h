#pragma once

#include <string>
#include <string_view>

// Describes the computer for the usage events. The texts go to the
// statistics endpoint as they are, so their forms ("%dGB", "%ld MB", MAC
// addresses as "02-FC-00-00-00-01") are part of that format. Every operation
// reads procfs and sysfs under rootDir (the real root by default; a fake
// tree in tests) and answers an empty text ("0GB" for the disks) when its
// source cannot be read.
class SystemInfo
{
public:
    explicit SystemInfo(std::string rootDir = "/");

    // PRETTY_NAME of os-release; else the kernel's name and release.
    std::string GetOSName() const;

    // The first processor's model name (empty when longer than 49 bytes, as
    // the format has always had it) and the type text of the machine.
    void GetCpuInfo(std::string& name, std::string& type) const;

    // Total size of the local disk file systems, in whole GiB, "%dGB".
    // Network and FUSE file systems are not asked: they may hang.
    std::string GetDiskInfo() const;

    // The addresses of the Ethernet interfaces backed by a device (or of all
    // Ethernet interfaces when none is), in interface-index order, each as
    // six upper-case hex pairs joined by "-", written one after another.
    std::string GetMacAddress() const;

    // The first IPv4 address of an interface that is up and not loopback.
    std::string GetHostIp() const;

    // Installed memory in MiB, "%ld MB".
    std::string GetTotalPhysicalMemory() const;

    // The type text for a machine name as uname gives it: "x86_64" gives
    // "AMD X8664 Processor", i386 to i686 "Intel Pentium Processor", anything
    // else "未知".
    static std::string ProcessorTypeText(std::string_view machine);

private:
    std::string PathOf(std::string_view relative) const;

    std::string m_rootDir;
};
