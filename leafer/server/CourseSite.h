#pragma once

#include <string>

// What the course server serves: the document root, resolved once to its real
// path (symbolic links resolved), and the default page relative to it,
// "/"-separated.
struct CCourseSite
{
    std::string m_root;
    std::string m_defaultPage;
};
