#include "framework/window/MessageBoxLog.h"

#include "framework/window/MessageBox.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

namespace {

// The captions whose boxes get their second button, from "a|b|c" (empty
// pieces are left out).
std::set<std::string> SplitCaptions(const char* list)
{
    std::set<std::string> captions;
    if (list == nullptr)
        return captions;
    std::istringstream in(list);
    std::string caption;
    while (std::getline(in, caption, '|')) {
        if (!caption.empty())
            captions.insert(caption);
    }
    return captions;
}

// Writes each box's line and tells which answer it gets.
class CBoxLog
{
public:
    CBoxLog(std::string path, std::set<std::string> cancelCaptions)
        : m_path(std::move(path)), m_cancelCaptions(std::move(cancelCaptions))
    {
    }

    // Appends the line; true when the box is to be answered with its second button.
    bool Log(const std::string& caption, const std::string& text) const
    {
        std::ofstream log(m_path, std::ios::app | std::ios::binary);
        log << caption << '\t' << text << '\n';
        return m_cancelCaptions.count(caption) != 0;
    }

private:
    std::string m_path;
    std::set<std::string> m_cancelCaptions;
};

class CMessageBoxLogPresenter : public IMessageBoxPresenter
{
public:
    explicit CMessageBoxLogPresenter(std::shared_ptr<const CBoxLog> log) : m_log(std::move(log)) {}

    int Present(HWND, const std::string& text, const std::string& caption, UINT type) override
    {
        const bool second = m_log->Log(caption, text);
        switch (type & 0xF) {
        case MB_YESNO:
            return second ? IDNO : IDYES;
        case MB_OKCANCEL:
            return second ? IDCANCEL : IDOK;
        default:
            return IDOK;
        }
    }

private:
    std::shared_ptr<const CBoxLog> m_log;
};

// The skinned boxes end with IDOK on Enter whatever their buttons (the
// dialog manager sends IDOK even to a box without one), so that is the
// answer; their second button, where a test asks for it, is IDCANCEL.
class CMessageBoxLogAnswerer : public IMessageBoxAnswerer
{
public:
    explicit CMessageBoxLogAnswerer(std::shared_ptr<const CBoxLog> log) : m_log(std::move(log)) {}

    int Answer(const MessageBoxQuestion& question) override
    {
        return m_log->Log(question.caption, question.text) ? IDCANCEL : IDOK;
    }

private:
    std::shared_ptr<const CBoxLog> m_log;
};

} // namespace

bool CMessageBoxLog::InstallFromEnvironment()
{
    const char* path = std::getenv(VARIABLE);
    if (path == nullptr || *path == '\0')
        return false;
    auto log = std::make_shared<const CBoxLog>(path, SplitCaptions(std::getenv(CANCEL_VARIABLE)));
    SetMessageBoxPresenter(std::make_shared<CMessageBoxLogPresenter>(log));
    SetMessageBoxAnswerer(std::make_shared<CMessageBoxLogAnswerer>(log));
    return true;
}
