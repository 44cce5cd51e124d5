#include "framework/system/VersionNote.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t NOTE_TYPE_VERSION = 1;
constexpr const char NOTE_OWNER[] = "Tavro";

// A read-only view of the whole file, with bounds-checked reads: the file
// comes from disk and may be anything.
class CFileBytes
{
public:
    explicit CFileBytes(const std::string& path)
    {
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        struct stat info
        {
        };
        if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
            m_size = static_cast<uint64_t>(info.st_size);
        m_fd = fd;
    }
    ~CFileBytes()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    CFileBytes(const CFileBytes&) = delete;
    CFileBytes& operator=(const CFileBytes&) = delete;

    bool Read(uint64_t offset, void* out, uint64_t length) const
    {
        if (m_fd < 0 || offset > m_size || length > m_size - offset)
            return false;
        return pread(m_fd, out, length, static_cast<off_t>(offset)) == static_cast<ssize_t>(length);
    }

    std::vector<char> ReadBlock(uint64_t offset, uint64_t length) const
    {
        if (length > (1u << 24))
            return {};
        std::vector<char> block(length);
        if (!Read(offset, block.data(), length))
            return {};
        return block;
    }

private:
    int m_fd = -1;
    uint64_t m_size = 0;
};

struct CSection
{
    uint32_t m_name;
    uint64_t m_offset;
    uint64_t m_size;
};

template <typename Ehdr, typename Shdr>
std::vector<CSection> ReadSections(const CFileBytes& file, std::vector<char>& names)
{
    Ehdr header{};
    if (!file.Read(0, &header, sizeof(header)) || header.e_shentsize != sizeof(Shdr) || header.e_shnum == 0 ||
        header.e_shstrndx >= header.e_shnum)
        return {};
    std::vector<CSection> sections;
    for (uint16_t i = 0; i < header.e_shnum; ++i) {
        Shdr section{};
        if (!file.Read(header.e_shoff + static_cast<uint64_t>(i) * sizeof(Shdr), &section, sizeof(section)))
            return {};
        sections.push_back({section.sh_name, section.sh_offset, section.sh_size});
    }
    const CSection& nameTable = sections[header.e_shstrndx];
    names = file.ReadBlock(nameTable.m_offset, nameTable.m_size);
    if (names.empty())
        return {};
    return sections;
}

uint32_t Align4(uint32_t value)
{
    return (value + 3u) & ~3u;
}

std::optional<CVersionNote::Version> ParseNotes(const std::vector<char>& notes)
{
    size_t offset = 0;
    while (offset + 12 <= notes.size()) {
        uint32_t nameSize, descSize, type;
        std::memcpy(&nameSize, &notes[offset], 4);
        std::memcpy(&descSize, &notes[offset + 4], 4);
        std::memcpy(&type, &notes[offset + 8], 4);
        offset += 12;
        uint64_t nameEnd = offset + static_cast<uint64_t>(Align4(nameSize));
        uint64_t descEnd = nameEnd + static_cast<uint64_t>(Align4(descSize));
        if (nameSize > notes.size() || descSize > notes.size() || descEnd > notes.size())
            return std::nullopt;
        bool ours = nameSize == sizeof(NOTE_OWNER) && std::memcmp(&notes[offset], NOTE_OWNER, nameSize) == 0 &&
                    type == NOTE_TYPE_VERSION && descSize == 8;
        if (ours) {
            CVersionNote::Version version{};
            std::memcpy(version.data(), &notes[nameEnd], 8);
            return version;
        }
        offset = descEnd;
    }
    return std::nullopt;
}

} // namespace

std::optional<CVersionNote::Version> CVersionNote::ReadFileVersion(const std::string& path)
{
    CFileBytes file(path);
    unsigned char ident[EI_NIDENT]{};
    if (!file.Read(0, ident, sizeof(ident)) || std::memcmp(ident, ELFMAG, SELFMAG) != 0)
        return std::nullopt;
    // Only files of this machine's byte order are read; the note is written
    // in the byte order of the file it is in.
    bool littleEndian = ident[EI_DATA] == ELFDATA2LSB;
    if (littleEndian != (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__))
        return std::nullopt;
    std::vector<char> names;
    std::vector<CSection> sections;
    if (ident[EI_CLASS] == ELFCLASS64)
        sections = ReadSections<Elf64_Ehdr, Elf64_Shdr>(file, names);
    else if (ident[EI_CLASS] == ELFCLASS32)
        sections = ReadSections<Elf32_Ehdr, Elf32_Shdr>(file, names);
    for (const CSection& section : sections) {
        if (section.m_name >= names.size())
            continue;
        const char* name = &names[section.m_name];
        size_t maxLength = names.size() - section.m_name;
        if (strnlen(name, maxLength) == maxLength || std::strcmp(name, SECTION_NAME) != 0)
            continue;
        return ParseNotes(file.ReadBlock(section.m_offset, section.m_size));
    }
    return std::nullopt;
}

std::string CVersionNote::GetFileVersionString(const std::string& path)
{
    std::optional<Version> version = ReadFileVersion(path);
    if (!version)
        return NO_VERSION_TEXT;
    char text[32];
    std::snprintf(text, sizeof(text), "%u.%u.%u.%u", (*version)[0], (*version)[1], (*version)[2], (*version)[3]);
    return text;
}

std::optional<CVersionNote::Version> CVersionNote::Parse(std::string_view text)
{
    Version version{};
    size_t part = 0;
    uint32_t value = 0;
    bool digits = false;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '.') {
            if (!digits || part >= version.size())
                return std::nullopt;
            version[part++] = static_cast<uint16_t>(value);
            value = 0;
            digits = false;
            continue;
        }
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + static_cast<uint32_t>(text[i] - '0');
        if (value > 0xFFFF)
            return std::nullopt;
        digits = true;
    }
    return version;
}

int CVersionNote::Compare(const Version& left, const Version& right)
{
    for (size_t i = 0; i < left.size(); ++i) {
        if (left[i] != right[i])
            return left[i] < right[i] ? -1 : 1;
    }
    return 0;
}

int CVersionNote::CompareTexts(std::string_view left, std::string_view right)
{
    Version none{};
    return Compare(Parse(left).value_or(none), Parse(right).value_or(none));
}
