#pragma once

#include <string>

// Makes a folder unchangeable for the lifetime of the object: no entry can be
// created, renamed or removed in it. An ordinary user gets mode 0555; root,
// whom modes do not stop, gets the file system's immutable flag. Active()
// tells whether it took effect (a probe file could not be created).
class CReadOnlyFolder
{
public:
    explicit CReadOnlyFolder(std::string folder);
    ~CReadOnlyFolder();
    CReadOnlyFolder(const CReadOnlyFolder&) = delete;
    CReadOnlyFolder& operator=(const CReadOnlyFolder&) = delete;

    bool Active() const { return m_active; }
    // Makes the folder writable again now.
    void Release();

private:
    std::string m_folder;
    bool m_immutable = false;
    unsigned m_mode = 0;
    bool m_active = false;
    bool m_released = false;
};
