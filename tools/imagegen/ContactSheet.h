#pragma once

#include "tools/imagegen/PictureFolder.h"

#include <QString>

#include <vector>

// A sheet of every picture at 1:1 with its path under it, once on white and
// once on the dark strip colour, to look the whole set over at a glance.
class CContactSheet
{
public:
    static bool Write(const std::vector<SRenderedPicture>& pictures, const QString& path, QString& error);
};
