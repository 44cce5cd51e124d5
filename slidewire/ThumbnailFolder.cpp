#include "slidewire/ThumbnailFolder.h"

#include "framework/system/Path.h"
#include "framework/system/PrivateTempFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

bool CThumbnailFolder::Prepare()
{
    m_path = CPrivateTempFolder::GetSubFolder(NAME);
    return m_path.has_value();
}

std::string CThumbnailFolder::PictureFor(int index) const
{
    if (!m_path)
        return std::string();
    return CPath::Join(*m_path, std::to_string(index) + ".jpg");
}

void CThumbnailFolder::Clear() const
{
    if (!m_path)
        return;
    // Work relative to the folder's descriptor, so that a folder swapped for
    // a link after it was checked is never entered.
    int folder = ::open(m_path->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return;
    DIR* listing = ::fdopendir(folder);
    if (listing == nullptr) {
        ::close(folder);
        return;
    }
    while (const dirent* entry = ::readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        struct stat info
        {
        };
        if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(info.st_mode))
            continue;
        ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(listing);
}
