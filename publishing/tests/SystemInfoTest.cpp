#include "publishing/SystemInfo.h"

#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <net/if.h>

#include <regex>
#include <string>

namespace {

// A private network namespace (as the test runner uses) holds only its
// loopback interface, and then there is no address to report.
bool HasInterfaceBesidesLoopback()
{
    struct if_nameindex* list = if_nameindex();
    bool found = false;
    for (struct if_nameindex* entry = list; entry != nullptr && entry->if_index != 0; ++entry)
        found = found || std::string(entry->if_name) != "lo";
    if_freenameindex(list);
    return found;
}

TEST(SystemInfoTest, ReadsFakeProcAndSysTrees)
{
    CTempTree tree;
    tree.WriteFile("etc/os-release", "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
    tree.WriteFile("proc/cpuinfo",
                   "processor\t: 0\nmodel name\t: Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz\n\nprocessor\t: 1\n"
                   "model name\t: Other\n");
    tree.WriteFile("proc/meminfo", "MemTotal:        8053340 kB\nMemFree:  100 kB\n");
    for (auto [name, index, type, address, device] : {
             std::tuple{"lo", 1, 772, "00:00:00:00:00:00", false},
             std::tuple{"ifb0", 2, 1, "a6:91:36:16:a0:80", false},
             std::tuple{"eth1", 5, 1, "00:11:22:aa:bb:cd", true},
             std::tuple{"eth0", 4, 1, "00:11:22:aa:bb:cc", true},
         }) {
        std::string folder = std::string("sys/class/net/") + name;
        tree.WriteFile(folder + "/ifindex", std::to_string(index));
        tree.WriteFile(folder + "/type", std::to_string(type));
        tree.WriteFile(folder + "/address", address);
        if (device)
            tree.MakeFolder(folder + "/device");
    }
    // One real file system mounted twice (a bind mount) and pseudo and
    // network file systems, which do not count.
    tree.WriteFile("proc/self/mounts", "/dev/vda / ext4 rw 0 0\n/dev/vda2 /. ext4 rw 0 0\nproc /proc proc rw 0 0\n"
                                       "/dev/fuse /mnt/x fuse.sshfs rw 0 0\nserver:/x /mnt/nfs nfs rw 0 0\n");

    SystemInfo info(tree.Root());
    EXPECT_EQ(info.GetOSName(), "Debian GNU/Linux 12 (bookworm)");
    std::string name, type;
    info.GetCpuInfo(name, type);
    EXPECT_EQ(name, "Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz");
    EXPECT_EQ(info.GetTotalPhysicalMemory(), "7864 MB");
    EXPECT_EQ(info.GetMacAddress(), "00-11-22-AA-BB-CC00-11-22-AA-BB-CD");
    // Counted once: the same as the root file system alone.
    std::string withDuplicates = info.GetDiskInfo();
    tree.WriteFile("proc/self/mounts", "/dev/vda / ext4 rw 0 0\n");
    EXPECT_EQ(withDuplicates, info.GetDiskInfo());
    EXPECT_NE(withDuplicates, "0GB");
}

TEST(SystemInfoTest, MissingSourcesGiveEmptyTexts)
{
    CTempTree tree;
    tree.WriteFile("proc/cpuinfo", "model name\t: " + std::string(60, 'x') + "\n");
    SystemInfo info(tree.Root());
    std::string name = "old", type;
    info.GetCpuInfo(name, type);
    EXPECT_EQ(name, "");
    EXPECT_EQ(info.GetDiskInfo(), "0GB");
    EXPECT_EQ(info.GetMacAddress(), "");
    EXPECT_EQ(info.GetTotalPhysicalMemory(), "");
    EXPECT_FALSE(info.GetOSName().empty()); // the kernel's name
}

TEST(SystemInfoTest, ProcessorTypeTexts)
{
    EXPECT_EQ(SystemInfo::ProcessorTypeText("x86_64"), "AMD X8664 Processor");
    EXPECT_EQ(SystemInfo::ProcessorTypeText("i686"), "Intel Pentium Processor");
    EXPECT_EQ(SystemInfo::ProcessorTypeText("i386"), "Intel Pentium Processor");
    EXPECT_EQ(SystemInfo::ProcessorTypeText("aarch64"), "未知");
}

TEST(SystemInfoTest, ThisMachineFillsEveryField)
{
    SystemInfo info;
    std::string name, type;
    info.GetCpuInfo(name, type);
    EXPECT_FALSE(name.empty());
    EXPECT_FALSE(type.empty());
    EXPECT_FALSE(info.GetOSName().empty());
    EXPECT_TRUE(std::regex_match(info.GetDiskInfo(), std::regex("[1-9][0-9]*GB"))) << info.GetDiskInfo();
    EXPECT_TRUE(std::regex_match(info.GetMacAddress(), std::regex("([0-9A-F]{2}(-[0-9A-F]{2}){5})+")))
        << info.GetMacAddress();
    if (HasInterfaceBesidesLoopback()) {
        EXPECT_TRUE(std::regex_match(info.GetHostIp(), std::regex("[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+")))
            << info.GetHostIp();
    }
    EXPECT_TRUE(std::regex_match(info.GetTotalPhysicalMemory(), std::regex("[1-9][0-9]* MB")));
}

} // namespace
