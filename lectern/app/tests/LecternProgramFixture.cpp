#include "lectern/app/tests/LecternProgramFixture.h"

#include <filesystem>

namespace fs = std::filesystem;

std::set<std::string> NamesIn(const std::string& folder)
{
    std::set<std::string> names;
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ignored))
        names.insert(entry.path().filename().string());
    return names;
}

std::string LogText(const std::string& folder)
{
    std::string text;
    for (const std::string& name : NamesIn(folder)) {
        if (name.rfind("log_", 0) == 0 && fs::is_regular_file(folder + "/" + name))
            text += ReadFileText(folder + "/" + name);
    }
    return text;
}
