#pragma once

#include "tests/support/TempTree.h"

#include <QColor>
#include <QRgb>

#include <string>
#include <vector>

// One fixture picture: a file under images/ of one solid colour, at the size
// of the program's picture of that name.
struct SSkinPicture
{
    const char* name;
    int width;
    int height;
    QRgb colour;
};

// The pictures the skinned controls open, as solid fixtures, each in a colour
// of its own, so a test can tell from a pixel which picture was drawn where.
// An object is a program folder of its own that g_ExeDir points at while the
// object lives, with the whole set in it or empty; the static members write
// the set into any folder (a program started with --program-folder).
class CSkinTestPictures
{
public:
    enum class EContents
    {
        AllPictures,
        Empty
    };

    explicit CSkinTestPictures(EContents contents = EContents::AllPictures);
    ~CSkinTestPictures();
    CSkinTestPictures(const CSkinTestPictures&) = delete;
    CSkinTestPictures& operator=(const CSkinTestPictures&) = delete;

    // Writes (or replaces) images/<relative>, width x height of one colour; its path.
    std::string Write(const std::string& relative, int width, int height, QColor colour) const;
    std::string PathOf(const std::string& relative) const;
    const std::string& Folder() const { return m_tree.Root(); }
    // The folder itself, for files of the test beside images/.
    const CTempTree& Tree() const { return m_tree; }

    // Every picture of the set, named relative to images/.
    static const std::vector<SSkinPicture>& All();
    // The colour of a picture of the set; black for a name not in it.
    static QRgb Colour(const std::string& name);
    // Writes the whole set into programFolder/images/.
    static void WriteAll(const std::string& programFolder);
    static std::string WriteOne(const std::string& programFolder, const std::string& relative, int width, int height,
                                QColor colour);

private:
    CTempTree m_tree;
    std::string m_savedExeDir;
};
