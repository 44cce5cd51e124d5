#include "media/FastStart.h"

#include <glog/logging.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

namespace {

constexpr std::uint64_t ATOM_HEADER_BYTES = 8;
constexpr std::uint64_t LARGE_ATOM_HEADER_BYTES = 16;
constexpr std::uint64_t COPY_PIECE_BYTES = 33554432; // 32 MiB
// Size field, type, version and flags, entry count.
constexpr std::uint64_t CHUNK_TABLE_HEADER_BYTES = 16;

struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

std::uint32_t ReadBe32(const std::uint8_t* bytes)
{
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) |
           std::uint32_t(bytes[3]);
}

std::uint64_t ReadBe64(const std::uint8_t* bytes)
{
    return (std::uint64_t(ReadBe32(bytes)) << 32) | ReadBe32(bytes + 4);
}

void WriteBe32(std::uint8_t* bytes, std::uint32_t value)
{
    for (int i = 3; i >= 0; --i) {
        bytes[i] = static_cast<std::uint8_t>(value & 0xFF);
        value >>= 8;
    }
}

void WriteBe64(std::uint8_t* bytes, std::uint64_t value)
{
    WriteBe32(bytes, static_cast<std::uint32_t>(value >> 32));
    WriteBe32(bytes + 4, static_cast<std::uint32_t>(value));
}

bool IsType(const std::uint8_t* bytes, std::string_view type)
{
    return std::memcmp(bytes, type.data(), 4) == 0;
}

bool IsKnownTopLevelType(const std::uint8_t* type)
{
    static constexpr std::array<std::string_view, 10> KNOWN = {"free", "junk", "mdat", "moov", "pnot",
                                                               "skip", "wide", "PICT", "uuid", "ftyp"};
    return std::any_of(KNOWN.begin(), KNOWN.end(), [type](std::string_view known) { return IsType(type, known); });
}

bool ReadExactly(std::FILE* file, void* buffer, std::uint64_t bytes)
{
    return std::fread(buffer, 1, bytes, file) == bytes;
}

bool SeekTo(std::FILE* file, std::uint64_t offset)
{
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
        return false;
    return ::fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
}

// Reads a whole atom into memory, refusing sizes the file cannot hold.
bool LoadAtom(std::FILE* file, std::uint64_t offset, std::uint64_t size, std::uint64_t fileSize,
              std::vector<std::uint8_t>& bytes, const char* name)
{
    if (offset > fileSize || size > fileSize - offset) {
        std::printf(" %s atom runs past the end of the file\n", name);
        return false;
    }
    try {
        bytes.resize(size);
    } catch (const std::bad_alloc&) {
        std::printf("could not allocate %" PRIu64 " bytes for %s atom\n", size, name);
        return false;
    }
    if (!SeekTo(file, offset) || !ReadExactly(file, bytes.data(), size)) {
        std::perror(name);
        return false;
    }
    return true;
}

std::uint64_t FileSizeOf(std::FILE* file)
{
    if (::fseeko(file, 0, SEEK_END) != 0)
        return 0;
    off_t size = ::ftello(file);
    return size < 0 ? 0 : static_cast<std::uint64_t>(size);
}

struct AtomWalk
{
    bool ended = false; // the walk saw at least one atom header
    std::uint8_t lastType[4] = {};
    std::uint64_t lastOffset = 0;
    std::uint64_t lastSize = 0;
    std::uint64_t lastHeaderBytes = ATOM_HEADER_BYTES; // 16 when a 64-bit size follows the type
    bool lastSizeValid = true;
    std::vector<std::uint8_t> ftyp;
    std::uint64_t copyStart = 0; // where the data after a leading ftyp starts
};

// Walks the top-level atoms and remembers the last one. Returns false on a
// read error of an atom that had to be loaded.
bool WalkTopLevelAtoms(std::FILE* file, std::uint64_t fileSize, AtomWalk& walk)
{
    std::uint64_t offset = 0;
    while (offset < fileSize) {
        std::uint8_t header[LARGE_ATOM_HEADER_BYTES];
        if (!SeekTo(file, offset) || !ReadExactly(file, header, ATOM_HEADER_BYTES))
            break;
        std::uint64_t size = ReadBe32(header);
        std::uint64_t headerBytes = ATOM_HEADER_BYTES;
        if (size == 1) {
            if (!ReadExactly(file, header + ATOM_HEADER_BYTES, 8))
                break;
            size = ReadBe64(header + ATOM_HEADER_BYTES);
            headerBytes = LARGE_ATOM_HEADER_BYTES;
        }
        walk.ended = true;
        std::memcpy(walk.lastType, header + 4, 4);
        walk.lastOffset = offset;
        walk.lastSize = size;
        walk.lastHeaderBytes = headerBytes;
        walk.lastSizeValid = size >= headerBytes;
        std::printf("%c%c%c%c %10" PRIu64 " %" PRIu64 "\n", header[4], header[5], header[6], header[7], offset, size);
        if (!walk.lastSizeValid)
            break;
        // Only a file type atom that opens the file goes in front of the
        // index; one anywhere else is copied in place with the data around
        // it, so nothing before it is dropped.
        if (IsType(header + 4, "ftyp") && offset == 0) {
            if (!LoadAtom(file, offset, size, fileSize, walk.ftyp, "ftyp"))
                return false;
            walk.copyStart = offset + size;
        } else if (!IsKnownTopLevelType(header + 4)) {
            std::printf("encountered non-QT top-level atom (is this a QuickTime file?)\n");
            break;
        }
        if (size > fileSize - offset)
            break;
        offset += size;
    }
    return true;
}

// Adds delta to every chunk offset of the stco and co64 tables inside moov.
// Every table is bounds-checked against the moov bytes, and a 32-bit offset
// that would overflow fails the whole run rather than wrap.
bool PatchChunkOffsets(std::vector<std::uint8_t>& moov, std::uint64_t delta)
{
    const std::uint64_t moovSize = moov.size();
    for (std::uint64_t i = 4; i + 4 < moovSize; ++i) {
        const bool isStco = IsType(&moov[i], "stco");
        const bool isCo64 = !isStco && IsType(&moov[i], "co64");
        if (!isStco && !isCo64)
            continue;
        std::printf(isStco ? " patching stco atom...\n" : " patching co64 atom...\n");
        const std::uint64_t atomStart = i - 4;
        const std::uint64_t atomSize = ReadBe32(&moov[atomStart]);
        if (atomSize < CHUNK_TABLE_HEADER_BYTES || atomSize > moovSize - atomStart) {
            std::printf(" bad atom size\n");
            return false;
        }
        const std::uint64_t count = ReadBe32(&moov[atomStart + 12]);
        const std::uint64_t entryBytes = isStco ? 4 : 8;
        if (count > (atomSize - CHUNK_TABLE_HEADER_BYTES) / entryBytes) {
            std::printf(" bad atom size/element count\n");
            return false;
        }
        std::uint8_t* entry = &moov[atomStart + CHUNK_TABLE_HEADER_BYTES];
        for (std::uint64_t n = 0; n < count; ++n, entry += entryBytes) {
            if (isStco) {
                const std::uint64_t moved = ReadBe32(entry) + delta;
                if (moved > std::numeric_limits<std::uint32_t>::max()) {
                    std::printf(" chunk offset does not fit a 32-bit stco entry\n");
                    return false;
                }
                WriteBe32(entry, static_cast<std::uint32_t>(moved));
            } else {
                const std::uint64_t offset = ReadBe64(entry);
                if (offset > std::numeric_limits<std::uint64_t>::max() - delta) {
                    std::printf(" chunk offset does not fit a co64 entry\n");
                    return false;
                }
                WriteBe64(entry, offset + delta);
            }
        }
        i = atomStart + atomSize - 1; // the loop steps onto the next atom
    }
    return true;
}

bool WriteAll(std::FILE* file, const std::uint8_t* bytes, std::uint64_t size, const std::string& path)
{
    if (size > 0 && std::fwrite(bytes, 1, size, file) != size) {
        std::perror(path.c_str());
        return false;
    }
    return true;
}

bool CopyRange(std::FILE* in, std::FILE* out, std::uint64_t length, const std::string& inputPath,
               const std::string& outputPath)
{
    const std::uint64_t pieceBytes = std::min(length, COPY_PIECE_BYTES);
    std::vector<std::uint8_t> buffer;
    try {
        buffer.resize(pieceBytes);
    } catch (const std::bad_alloc&) {
        std::printf("could not allocate %d bytes for copy_buffer\n", static_cast<int>(pieceBytes));
        return false;
    }
    while (length > 0) {
        const std::uint64_t piece = std::min(length, pieceBytes);
        if (!ReadExactly(in, buffer.data(), piece)) {
            std::perror(inputPath.c_str());
            return false;
        }
        if (!WriteAll(out, buffer.data(), piece, outputPath))
            return false;
        length -= piece;
    }
    return true;
}

int WriteFastStartFile(const std::string& outputPath, const std::string& inputPath, const AtomWalk& walk,
                       const std::vector<std::uint8_t>& moov)
{
    FilePtr in(std::fopen(inputPath.c_str(), "rb"));
    if (!in) {
        std::perror(inputPath.c_str());
        return -1;
    }
    if (walk.lastOffset < walk.copyStart || !SeekTo(in.get(), walk.copyStart)) {
        std::perror(inputPath.c_str());
        return -1;
    }
    const std::uint64_t copyLength = walk.lastOffset - walk.copyStart;

    FilePtr out(std::fopen(outputPath.c_str(), "wb"));
    if (!out) {
        std::perror(outputPath.c_str());
        return -1;
    }
    bool ok = true;
    if (!walk.ftyp.empty()) {
        std::printf(" writing ftyp atom...\n");
        ok = WriteAll(out.get(), walk.ftyp.data(), walk.ftyp.size(), outputPath);
    }
    if (ok) {
        std::printf(" writing moov atom...\n");
        ok = WriteAll(out.get(), moov.data(), moov.size(), outputPath);
    }
    if (ok) {
        std::printf(" copying rest of file...\n");
        ok = CopyRange(in.get(), out.get(), copyLength, inputPath, outputPath);
    }
    if (std::fclose(out.release()) != 0) {
        std::perror(outputPath.c_str());
        ok = false;
    }
    if (!ok) {
        // A half-written file must not take the finished file's name.
        std::remove(outputPath.c_str());
        return -1;
    }
    return 0;
}

} // namespace

int fast_start(const std::string& outputPath, const std::string& inputPath)
{
    LOG(INFO) << "fast_start";
    if (outputPath.empty() || inputPath.empty()) {
        std::printf("invalid file path");
        return -1;
    }
    if (outputPath == inputPath) {
        std::fprintf(stderr, "input and output files need to be different\n");
        return -1;
    }

    AtomWalk walk;
    std::vector<std::uint8_t> moov;
    {
        FilePtr in(std::fopen(inputPath.c_str(), "rb"));
        if (!in) {
            std::perror(inputPath.c_str());
            return -1;
        }
        const std::uint64_t fileSize = FileSizeOf(in.get());
        if (!WalkTopLevelAtoms(in.get(), fileSize, walk))
            return -1;
        if (!walk.ended || !IsType(walk.lastType, "moov")) {
            std::printf("last atom in file was not a moov atom\n");
            return 1;
        }
        if (!walk.lastSizeValid || !LoadAtom(in.get(), walk.lastOffset, walk.lastSize, fileSize, moov, "moov"))
            return -1;
    }
    // The first child's type follows the moov header and the child's size.
    const std::uint64_t firstChildType = walk.lastHeaderBytes + 4;
    if (moov.size() >= firstChildType + 4 && IsType(&moov[firstChildType], "cmov")) {
        std::printf("this utility does not support compressed moov atoms yet\n");
        return -1;
    }
    if (!PatchChunkOffsets(moov, moov.size()))
        return -1;
    return WriteFastStartFile(outputPath, inputPath, walk, moov);
}
