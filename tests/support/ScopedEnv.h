#pragma once

#include <cstdlib>
#include <optional>
#include <string>

// Keeps an environment variable's value and puts it back (or removes the
// variable again) when it goes out of scope, so a test that points HOME or
// TMPDIR at its own tree leaves later tests in the same process the real one.
class CScopedEnv
{
public:
    explicit CScopedEnv(const char* name) : m_name(name)
    {
        if (const char* value = std::getenv(name))
            m_old = value;
    }
    CScopedEnv(const char* name, const std::string& value) : CScopedEnv(name) { ::setenv(name, value.c_str(), 1); }
    ~CScopedEnv()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    CScopedEnv(const CScopedEnv&) = delete;
    CScopedEnv& operator=(const CScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};
