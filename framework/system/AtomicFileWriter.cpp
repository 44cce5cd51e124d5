#include "framework/system/AtomicFileWriter.h"

#include "framework/system/Path.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t BUFFER_SIZE = 64 * 1024;

mode_t TargetMode(const std::string& path, CAtomicFile::Mode mode)
{
    if (mode == CAtomicFile::Mode::Private)
        return 0600;
    struct stat existing
    {
    };
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        return existing.st_mode & 07777;
    return 0644;
}

} // namespace

CAtomicFileWriter::CAtomicFileWriter(std::string path, CAtomicFile::Mode mode) : m_path(std::move(path))
{
    const std::string folder = CPath::Parent(m_path);
    const std::string pattern =
        CPath::Join(folder.empty() ? "." : folder, "." + CPath::LastComponent(m_path) + ".XXXXXX");
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    m_fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (m_fd < 0)
        return;
    m_temporaryPath = name.data();
    if (::fchmod(m_fd, TargetMode(m_path, mode)) != 0)
        m_failed = true;
}

CAtomicFileWriter::~CAtomicFileWriter()
{
    Discard();
}

bool CAtomicFileWriter::Write(std::string_view bytes)
{
    if (m_fd < 0 || m_failed)
        return false;
    // Small pieces gather in the buffer, so a file received in pieces of a
    // few hundred bytes is written in large blocks.
    if (m_buffer.size() + bytes.size() > BUFFER_SIZE && !FlushBuffer())
        return false;
    if (bytes.size() >= BUFFER_SIZE)
        return WriteThrough(bytes);
    m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
    return true;
}

bool CAtomicFileWriter::FlushBuffer()
{
    const bool written = WriteThrough(std::string_view(m_buffer.data(), m_buffer.size()));
    m_buffer.clear();
    return written;
}

bool CAtomicFileWriter::WriteThrough(std::string_view bytes)
{
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            m_failed = true;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

bool CAtomicFileWriter::Write(std::span<const std::uint8_t> bytes)
{
    return Write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool CAtomicFileWriter::Finish()
{
    if (m_fd < 0)
        return false;
    bool ok = !m_failed && FlushBuffer() && ::fsync(m_fd) == 0;
    ok = ::close(m_fd) == 0 && ok;
    m_fd = -1;
    return ok;
}

bool CAtomicFileWriter::Commit()
{
    if (!Finish()) {
        Discard();
        return false;
    }
    const bool renamed = CAtomicFile::Commit(m_temporaryPath, m_path);
    m_temporaryPath.clear();
    return renamed;
}

std::string CAtomicFileWriter::Detach()
{
    if (!Finish()) {
        Discard();
        return std::string();
    }
    std::string temporary;
    temporary.swap(m_temporaryPath);
    return temporary;
}

void CAtomicFileWriter::Discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    CAtomicFile::Discard(m_temporaryPath);
    m_temporaryPath.clear();
}
