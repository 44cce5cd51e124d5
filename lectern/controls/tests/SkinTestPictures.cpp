#include "lectern/controls/tests/SkinTestPictures.h"

#include "lectern/core/LecternGlobals.h"

#include <filesystem>

CSkinTestPictures::CSkinTestPictures() : m_savedExeDir(g_ExeDir)
{
    g_ExeDir = m_tree.Root();
}

CSkinTestPictures::~CSkinTestPictures()
{
    g_ExeDir = m_savedExeDir;
}

std::string CSkinTestPictures::PathOf(const std::string& relative) const
{
    return m_tree.PathOf("images/" + relative);
}

std::string CSkinTestPictures::Write(const std::string& relative, int width, int height, QColor colour) const
{
    const std::string path = PathOf(relative);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    image.save(QString::fromStdString(path));
    return path;
}
