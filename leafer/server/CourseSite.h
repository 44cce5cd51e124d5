#pragma once

#include "leafer/server/FileDescriptor.h"

#include <memory>
#include <string>

// What the course server serves: the document root, resolved once to its real
// path (symbolic links resolved), and the default page relative to it,
// "/"-separated. The root folder is opened once for the server's lookups
// relative to it (shared by copies of the site; absent: realpath checks).
struct CCourseSite
{
    std::string m_root;
    std::string m_defaultPage;
    std::shared_ptr<const CFileDescriptor> m_rootFolder;

    int RootFolder() const { return m_rootFolder ? m_rootFolder->Get() : -1; }
};
