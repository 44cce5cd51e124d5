#include "glimpse/capture/TitleLog.h"

#include "framework/system/DataFolder.h"
#include "framework/system/TextCodec.h"
#include "framework/system/TextEscape.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

// How many "_n" suffixes are tried before the log is given up.
constexpr int MAX_NAME_SUFFIX = 1000;

std::string Escaped(std::string_view text)
{
    return CTextEscape::Markup(text, CTextEscape::EQuotes::DoubleAndSingle, CTextEscape::EControls::Drop);
}

std::string Seconds(std::uint32_t timeMs)
{
    return std::to_string(timeMs / 1000);
}

std::string SlideFileName(int entry)
{
    const std::string number = std::to_string(entry);
    const char* prefix = entry < 10 ? "slide000" : entry < 100 ? "slide00" : "slide0";
    return prefix + number + ".htm";
}

} // namespace

CTitleLog::CTitleLog(std::string folder) : m_folder(std::move(folder)) {}

CTitleLog::~CTitleLog()
{
    Close();
}

bool CTitleLog::Open(std::time_t now)
{
    Close();
    const std::string folder = m_folder.empty() ? CDataFolder::GetSubFolder("Podium") : m_folder;
    std::tm local{};
    if (::localtime_r(&now, &local) == nullptr)
        return false;
    char stamp[32];
    if (std::strftime(stamp, sizeof stamp, "%m_%d_%H_%M_%S", &local) == 0)
        return false;
    for (int suffix = 1; suffix <= MAX_NAME_SUFFIX; ++suffix) {
        const std::string path = folder + stamp + (suffix == 1 ? std::string() : "_" + std::to_string(suffix)) + ".txt";
        // Window titles are the user's own: readable by the user only.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        std::FILE* file = ::fdopen(fd, "w");
        if (file == nullptr) {
            ::close(fd);
            return false;
        }
        std::lock_guard lock(m_lock);
        m_file = file;
        m_path = path;
        return true;
    }
    return false;
}

void CTitleLog::Close()
{
    std::lock_guard lock(m_lock);
    if (m_file != nullptr)
        std::fclose(m_file);
    m_file = nullptr;
    m_path.clear();
}

bool CTitleLog::IsOpen()
{
    std::lock_guard lock(m_lock);
    return m_file != nullptr;
}

std::string CTitleLog::Path()
{
    std::lock_guard lock(m_lock);
    return m_path;
}

void CTitleLog::OnTitleChange(std::int32_t courseType, std::uint32_t timeMs, std::string_view title)
{
    if (courseType != 2)
        WriteItem(timeMs, title);
}

void CTitleLog::OnCustomEvent(std::int32_t courseType, std::int32_t eventType, std::uint32_t timeMs,
                              std::string_view text)
{
    if (eventType != 0)
        return;
    if (courseType == 1)
        WriteItem(timeMs, text);
    else if (courseType == 2)
        WriteSlide(timeMs, text);
}

void CTitleLog::WriteItem(std::uint32_t timeMs, std::string_view text)
{
    WriteLine("<item time=\"" + Seconds(timeMs) + "\">" + Escaped(text) + "</item>\n");
}

void CTitleLog::WriteSlide(std::uint32_t timeMs, std::string_view text)
{
    std::lock_guard lock(m_lock);
    if (m_file == nullptr)
        return;
    const int entry = ++m_slideCount;
    const std::string title = "<title>" + Escaped(text) + "</title><duration>" + Seconds(timeMs) + "</duration>";
    std::string line;
    if (entry == 1)
        line = "<slide index=\"0\"><sequence>2</sequence>" + title + "<file>slide0001.htm</file><TimeLine/></slide>\n";
    else
        line = "<slide index=\"1\"><sequence>" + std::to_string(entry + 1) + "</sequence>" + title + "<file>" +
               SlideFileName(entry) + "</file><TimeLine/></slide>\n";
    const std::string bytes = CTextCodec::Utf8ToAnsi(line);
    std::fwrite(bytes.data(), 1, bytes.size(), m_file);
    std::fflush(m_file);
}

void CTitleLog::WriteLine(const std::string& utf8Line)
{
    const std::string bytes = CTextCodec::Utf8ToAnsi(utf8Line);
    std::lock_guard lock(m_lock);
    if (m_file == nullptr)
        return;
    std::fwrite(bytes.data(), 1, bytes.size(), m_file);
    std::fflush(m_file);
}
