#include "tests/support/TempTree.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

CTempTree::CTempTree()
{
    std::string pattern = (fs::temp_directory_path() / "tavro-test-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    m_root = name.data();
}

CTempTree::~CTempTree()
{
    std::error_code ignored;
    fs::remove_all(m_root, ignored);
}

std::string CTempTree::PathOf(const std::string& relative) const
{
    return m_root + "/" + relative;
}

void CTempTree::WriteFile(const std::string& relative, const std::string& content) const
{
    fs::path path = PathOf(relative);
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

void CTempTree::MakeFolder(const std::string& relative) const
{
    fs::create_directories(PathOf(relative));
}

std::string ReadFileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
