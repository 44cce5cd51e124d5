#include "framework/window/MessageBoxLog.h"

#include "framework/window/MessageBox.h"

#include <cstdlib>
#include <fstream>
#include <memory>

namespace {

void AppendLine(const std::string& path, const std::string& caption, const std::string& text)
{
    std::ofstream log(path, std::ios::app | std::ios::binary);
    log << caption << '\t' << text << '\n';
}

class CMessageBoxLogPresenter : public IMessageBoxPresenter
{
public:
    explicit CMessageBoxLogPresenter(std::string path) : m_path(std::move(path)) {}

    int Present(HWND, const std::string& text, const std::string& caption, UINT type) override
    {
        AppendLine(m_path, caption, text);
        return (type & 0xF) == MB_YESNO ? IDYES : IDOK;
    }

private:
    std::string m_path;
};

// The skinned boxes end with IDOK on Enter whatever their buttons (the
// dialog manager sends IDOK even to a box without one), so that is the answer.
class CMessageBoxLogAnswerer : public IMessageBoxAnswerer
{
public:
    explicit CMessageBoxLogAnswerer(std::string path) : m_path(std::move(path)) {}

    int Answer(const MessageBoxQuestion& question) override
    {
        AppendLine(m_path, question.caption, question.text);
        return IDOK;
    }

private:
    std::string m_path;
};

} // namespace

bool CMessageBoxLog::InstallFromEnvironment()
{
    const char* path = std::getenv(VARIABLE);
    if (path == nullptr || *path == '\0')
        return false;
    SetMessageBoxPresenter(std::make_shared<CMessageBoxLogPresenter>(path));
    SetMessageBoxAnswerer(std::make_shared<CMessageBoxLogAnswerer>(path));
    return true;
}
