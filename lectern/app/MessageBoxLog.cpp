#include "lectern/app/MessageBoxLog.h"

#include "framework/window/MessageBox.h"

#include <cstdlib>
#include <fstream>
#include <memory>

namespace {

class CMessageBoxLogPresenter : public IMessageBoxPresenter
{
public:
    explicit CMessageBoxLogPresenter(std::string path) : m_path(std::move(path)) {}

    int Present(HWND, const std::string& text, const std::string& caption, UINT type) override
    {
        std::ofstream log(m_path, std::ios::app | std::ios::binary);
        log << caption << '\t' << text << '\n';
        return (type & 0xF) == MB_YESNO ? IDYES : IDOK;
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
    return true;
}
