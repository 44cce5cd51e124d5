#pragma once

#include <string>

// A fresh folder under the test's temporary area, removed with everything in
// it when the object goes away. Files are created with their parents.
class CTempTree
{
public:
    CTempTree();
    ~CTempTree();
    CTempTree(const CTempTree&) = delete;
    CTempTree& operator=(const CTempTree&) = delete;

    const std::string& Root() const { return m_root; }
    std::string PathOf(const std::string& relative) const;

    void WriteFile(const std::string& relative, const std::string& content) const;
    void MakeFolder(const std::string& relative) const;

private:
    std::string m_root;
};

std::string ReadFileText(const std::string& path);
