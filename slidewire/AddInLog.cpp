#include "slidewire/AddInLog.h"

#include "framework/com/ComRuntime.h"
#include "framework/system/Path.h"
#include "slidewire/AddInVersion.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sys/stat.h>

namespace {

std::string LocalTime(const char* format)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof(text), format, &local);
    return text;
}

} // namespace

CAddInLog::CAddInLog(std::string folder) : m_folder(std::move(folder)) {}

std::string CAddInLog::DefaultFolder()
{
    const std::string library = CComRuntime::ModulePathOf(reinterpret_cast<const void*>(&CAddInLog::DefaultFolder));
    return CPath::Join(CPath::Parent(library), FOLDER_NAME);
}

void CAddInLog::Reset()
{
    if (!m_logging)
        return;
    ::mkdir(m_folder.c_str(), 0755);
    m_filePath = CPath::Join(m_folder, LocalTime("%m-%d-%Y-%H%M%S") + ".log");
    std::ofstream(m_filePath, std::ios::app);
    AppendLine(std::string(CAddInVersion::TITLE) + " " + CAddInVersion::VersionLine());
}

void CAddInLog::LogStr(const std::string& text)
{
    if (!m_logging)
        return;
    AppendLine(":" + LocalTime("%H:%M:%S") + " " + text);
}

void CAddInLog::LogErr(HRESULT number, const std::string& source, const std::string& description)
{
    if (!m_logging)
        return;
    AppendLine("Err.Number = " + std::to_string(number));
    AppendLine("Err.Source = " + source);
    AppendLine("Err.Description = " + description);
}

void CAddInLog::AppendLine(const std::string& line) const
{
    if (m_filePath.empty())
        return;
    std::ofstream file(m_filePath, std::ios::app | std::ios::binary);
    file << line << "\n";
}
