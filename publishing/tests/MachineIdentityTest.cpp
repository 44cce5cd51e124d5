#include "publishing/MachineIdentity.h"

#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <regex>

namespace fs = std::filesystem;

namespace {

// IDENTIFY data whose words from firstWord on hold text as a drive stores
// it: two characters a word, the first in the high byte.
void PutIdentifyText(std::array<std::uint8_t, 512>& data, int firstWord, const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::size_t word = firstWord + i / 2;
        data[word * 2 + (i % 2 == 0 ? 1 : 0)] = static_cast<std::uint8_t>(text[i]);
    }
}

std::array<std::uint8_t, 512> IdentifyData(const std::string& serial20, const std::string& model40)
{
    std::array<std::uint8_t, 512> data{};
    PutIdentifyText(data, 10, serial20);
    PutIdentifyText(data, 27, model40);
    return data;
}

TEST(MachineIdentityTest, IdentifyTextsAreByteSwappedWithoutSpaces)
{
    auto data = IdentifyData("  WD-WCC4E1234567   ", "WDC WD10EZEX-08WN4A0                    ");
    EXPECT_EQ(IdentifyString(data.data(), 10, 19), "WD-WCC4E1234567");
    EXPECT_EQ(IdentifyString(data.data(), 27, 46), "WDCWD10EZEX-08WN4A0");

    DiskIdentity identity;
    StoreIdentifyStrings(identity, data.data());
    EXPECT_EQ(identity.m_szSerial, "WD-WCC4E1234567");
    EXPECT_EQ(identity.m_szModel, "WDCWD10EZEX-08WN4A0");

    // A serial is kept once found; a later drive does not replace it.
    StoreIdentifyStrings(identity, IdentifyData("S2R6NX0H123456      ", "Samsung SSD").data());
    EXPECT_EQ(identity.m_szSerial, "WD-WCC4E1234567");
}

TEST(MachineIdentityTest, SerialAcceptanceLooksAtFirstAndTwentiethCharacter)
{
    struct Case
    {
        std::string serial;
        bool accepted;
    };
    const Case cases[] = {
        {"WD-WCC4E1234567", true},
        {"-------------------X", true},
        {"--------------------", false},
        {"-abc", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsAcceptedSerial(c.serial), c.accepted) << c.serial;

    DiskIdentity identity;
    StoreIdentifyStrings(identity, IdentifyData("--------------------", "Model").data());
    EXPECT_EQ(identity.m_szSerial, "");
}

TEST(MachineIdentityTest, DecodesStorageDescriptorTexts)
{
    struct Case
    {
        std::string text;
        std::string decoded;
    };
    const Case cases[] = {
        {"2020202057442d57434334", "WD-WCC4"},      // hex pairs, blanks trimmed
        {"  WD-WCC4E1234567  ", "WD-WCC4E1234567"}, // plain text, trimmed
        {"5744 041", "WD"},                         // blank counts as digit 0, a 00 ends the text
        {"1F41", "1F41"},                           // decodes to an unprintable character: plain
        {"ABC\x01", ""},                            // unprintable plain text
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeStorageString(c.text), c.decoded) << c.text;
}

TEST(MachineIdentityTest, DigestIsUpperCaseMd5OfSerialAndAddress)
{
    EXPECT_EQ(Md5HexString("WD-WCC4E1234567001122aabbcc"), "0AB346EB76F48234C80F6166AC36210D");
    EXPECT_EQ(Md5HexString("001122aabbcc"), "99F58DDF4E598E80AD3B244FF37E4114");
}

// A small fake of the files the identity is read from.
class FakeMachine
{
public:
    void MountRoot(const std::string& majorMinor)
    {
        m_tree.WriteFile("proc/self/mountinfo", "21 27 0:20 / /proc rw,relatime - proc proc rw\n27 1 " + majorMinor +
                                                    " / / rw - ext4 /dev/x rw\n");
    }
    void AddDisk(const std::string& name, const std::string& majorMinor)
    {
        m_tree.WriteFile("sys/block/" + name + "/dev", majorMinor + "\n");
        LinkDevice(majorMinor, "../../block/" + name);
    }
    void AddPartition(const std::string& disk, const std::string& name, const std::string& majorMinor)
    {
        m_tree.WriteFile("sys/block/" + disk + "/" + name + "/partition", "1\n");
        LinkDevice(majorMinor, "../../block/" + disk + "/" + name);
    }
    void AddInterface(const std::string& name, int index, int type, const std::string& address, bool device)
    {
        m_tree.WriteFile("sys/class/net/" + name + "/ifindex", std::to_string(index) + "\n");
        m_tree.WriteFile("sys/class/net/" + name + "/type", std::to_string(type) + "\n");
        m_tree.WriteFile("sys/class/net/" + name + "/address", address + "\n");
        if (device)
            m_tree.MakeFolder("sys/class/net/" + name + "/device");
    }
    void Write(const std::string& relative, const std::string& content) { m_tree.WriteFile(relative, content); }
    std::string Root() const { return m_tree.Root(); }

private:
    void LinkDevice(const std::string& majorMinor, const std::string& target)
    {
        m_tree.MakeFolder("sys/dev/block");
        fs::create_directory_symlink(target, m_tree.PathOf("sys/dev/block/" + majorMinor));
    }
    CTempTree m_tree;
};

TEST(MachineIdentityTest, UsesTheRootDiskSerialAndTheFirstDeviceBackedAddress)
{
    FakeMachine machine;
    // "sda" holds the root file system on its first partition; "nvme0n1"
    // sorts before it but is another disk.
    machine.AddDisk("loop0", "7:0");
    machine.AddDisk("nvme0n1", "259:0");
    machine.Write("sys/block/nvme0n1/device/serial", "OTHER-DISK-SERIAL\n");
    machine.AddDisk("sda", "8:0");
    machine.AddPartition("sda", "sda1", "8:1");
    machine.Write("sys/block/sda/device/serial", "  WD-WCC4E1234567 \n");
    machine.MountRoot("8:1");
    // Virtual interfaces come first by index and carry addresses that change
    // on every boot.
    machine.AddInterface("lo", 1, 772, "00:00:00:00:00:00", false);
    machine.AddInterface("ifb0", 2, 1, "a6:91:36:16:a0:80", false);
    machine.AddInterface("eth0", 4, 1, "00:11:22:aa:bb:cc", true);

    CMachineIdentity identity(machine.Root());
    EXPECT_EQ(identity.SystemDiskName(), "sda");
    DiskIdentity disk;
    EXPECT_EQ(identity.BuildMachineId(disk), "0AB346EB76F48234C80F6166AC36210D");
    EXPECT_EQ(disk.m_szSerial, "WD-WCC4E1234567");
}

TEST(MachineIdentityTest, SerialSourcesAndFallbacks)
{
    struct Case
    {
        const char* name;
        std::string file;
        std::string content;
        std::string serial;
    };
    const Case cases[] = {
        {"virtio serial", "sys/block/vda/serial", "946631656829574", "946631656829574"},
        {"udev data", "run/udev/data/b254:0", "S:disk/by-id/x\nE:ID_SERIAL_SHORT=QM00001\n", "QM00001"},
        {"scsi page 0x80", "sys/block/vda/device/vpd_pg80", std::string("\x00\x80\x00\x08 ZA1B2C3", 12), "ZA1B2C3"},
        {"rejected serial", "sys/block/vda/serial", "--------", ""},
        {"no serial", "sys/block/vda/removable", "0", ""},
    };
    for (const Case& c : cases) {
        FakeMachine machine;
        machine.AddDisk("vda", "254:0");
        machine.MountRoot("254:0");
        machine.AddInterface("eth0", 2, 1, "00:11:22:aa:bb:cc", true);
        machine.Write(c.file, c.content);
        DiskIdentity disk;
        std::string id = CMachineIdentity(machine.Root()).BuildMachineId(disk);
        EXPECT_EQ(disk.m_szSerial, c.serial) << c.name;
        EXPECT_EQ(id, Md5HexString(c.serial + "001122aabbcc")) << c.name;
    }
}

TEST(MachineIdentityTest, AddressFallbacks)
{
    {
        // No device-backed interface: the first other non-loopback one.
        FakeMachine machine;
        machine.AddInterface("lo", 1, 772, "00:00:00:00:00:00", false);
        machine.AddInterface("veth1", 3, 1, "00:00:00:00:00:00", false);
        machine.AddInterface("wg0", 5, 65534, "0a:0b:0c:0d:0e:0f", false);
        auto mac = CMachineIdentity(machine.Root()).GetAdapterMac();
        EXPECT_EQ(mac, (std::array<std::uint8_t, 6>{0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f}));
    }
    {
        // Nothing at all: a fixed address, so the identity stays stable.
        FakeMachine machine;
        CMachineIdentity identity(machine.Root());
        EXPECT_EQ(identity.GetAdapterMac(), (std::array<std::uint8_t, 6>{}));
        EXPECT_EQ(identity.BuildMachineId(), Md5HexString("000000000000"));
    }
}

TEST(MachineIdentityTest, ThisMachineHasAStableIdentity)
{
    std::string first = CMachineIdentity().BuildMachineId();
    EXPECT_TRUE(std::regex_match(first, std::regex("[0-9A-F]{32}"))) << first;
    DiskIdentity disk;
    EXPECT_EQ(BuildMachineId(disk), first);
}

} // namespace
