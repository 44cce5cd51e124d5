#pragma once

#include <QRgb>

#include <string>
#include <vector>

// The pictures the skinned controls show, as small solid fixtures: each
// name in a colour of its own, at the size the controls draw it.
struct SSkinPicture
{
    const char* name;
    int width;
    int height;
    QRgb colour;
};

const std::vector<SSkinPicture>& SkinPictures();
// The colour of a picture by file name; black for a name not in the set.
QRgb SkinPictureColour(const std::string& name);
// Writes every picture into programFolder + "/images/".
void WriteSkinPictures(const std::string& programFolder);
