#include "tests/support/TestLocale.h"

#include <clocale>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* const LOCALE_NAME = "de_DE.UTF-8";

bool CompileLocale(const std::string& folder)
{
    std::string target = folder + "/" + LOCALE_NAME;
    if (::access(target.c_str(), R_OK) == 0)
        return true;
    pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        const char* argv[] = {"localedef", "-i", "de_DE", "-f", "UTF-8", target.c_str(), nullptr};
        ::execvp("localedef", const_cast<char* const*>(argv));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return ::access(target.c_str(), R_OK) == 0;
}

} // namespace

bool UseCommaDecimalLocale()
{
    if (std::setlocale(LC_ALL, LOCALE_NAME) != nullptr)
        return true;
    std::string folder = "/tmp/tavro-test-locales-" + std::to_string(::getuid());
    ::mkdir(folder.c_str(), 0700);
    if (!CompileLocale(folder))
        return false;
    ::setenv("LOCPATH", folder.c_str(), 1);
    return std::setlocale(LC_ALL, LOCALE_NAME) != nullptr;
}

void RestoreCLocale()
{
    std::setlocale(LC_ALL, "C");
}
