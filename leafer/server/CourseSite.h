#pragma once

#include <string>

// What the course server serves: the document root (a real folder path) and
// the default page relative to it, "/"-separated.
struct CCourseSite
{
    std::string m_root;
    std::string m_defaultPage;
};
