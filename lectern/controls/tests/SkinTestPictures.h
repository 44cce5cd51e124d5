#pragma once

#include "tests/support/TempTree.h"

#include <QColor>
#include <QImage>

#include <string>

// A program folder of its own for a test: the pictures the image-skinned
// controls open, each of one solid colour, so a test can tell from a pixel
// which picture was drawn where. g_ExeDir points at the folder while the
// object lives.
class CSkinTestPictures
{
public:
    CSkinTestPictures();
    ~CSkinTestPictures();
    CSkinTestPictures(const CSkinTestPictures&) = delete;
    CSkinTestPictures& operator=(const CSkinTestPictures&) = delete;

    // Writes images/<relative> (folders made as needed), width x height of one colour.
    std::string Write(const std::string& relative, int width, int height, QColor colour) const;
    std::string PathOf(const std::string& relative) const;
    const std::string& Folder() const { return m_tree.Root(); }

private:
    CTempTree m_tree;
    std::string m_savedExeDir;
};

// The colours of the fixture pictures.
namespace skin_colour {
inline const QColor METER_BACK(200, 200, 200);
inline const QColor METER_CURRENT(0, 160, 0);
inline const QColor METER_PEAK(220, 0, 0);
inline const QColor FRAME_NORMAL(0, 0, 200);
inline const QColor FRAME_DOWN(0, 200, 200);
inline const QColor ARROW_NORMAL(200, 0, 200);
inline const QColor ARROW_HOVER(200, 200, 0);
inline const QColor ARROW_DOWN(90, 50, 10);
} // namespace skin_colour
