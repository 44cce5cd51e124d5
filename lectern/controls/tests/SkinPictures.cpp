#include "lectern/controls/tests/SkinPictures.h"

#include <QDir>
#include <QImage>

#include <stdexcept>

const std::vector<SSkinPicture>& SkinPictures()
{
    static const std::vector<SSkinPicture> pictures = {
        {"shut_ico1.png", 16, 16, qRgb(120, 130, 140)},       {"shut_ico2.png", 16, 16, qRgb(220, 60, 50)},
        {"min_icoNew1.png", 16, 16, qRgb(110, 150, 120)},     {"min_icoNew2.png", 16, 16, qRgb(60, 200, 90)},
        {"chkbx_unsel.png", 22, 22, qRgb(200, 200, 210)},     {"chkbx_sel.png", 22, 22, qRgb(40, 120, 230)},
        {"win_sav_btn2.png", 93, 31, qRgb(62, 154, 232)},     {"win_sav_btn1.png", 93, 31, qRgb(30, 100, 200)},
        {"win_canel_btn1.png", 93, 31, qRgb(230, 230, 230)},  {"msgbox_ico_done.png", 30, 30, qRgb(70, 180, 90)},
        {"msgbox_ico_alert.png", 30, 30, qRgb(240, 160, 30)},
    };
    return pictures;
}

QRgb SkinPictureColour(const std::string& name)
{
    for (const SSkinPicture& picture : SkinPictures()) {
        if (name == picture.name) {
            return picture.colour;
        }
    }
    return qRgb(0, 0, 0);
}

void WriteSkinPictures(const std::string& programFolder)
{
    const QString folder = QString::fromStdString(programFolder + "/images");
    QDir().mkpath(folder);
    for (const SSkinPicture& picture : SkinPictures()) {
        QImage image(picture.width, picture.height, QImage::Format_ARGB32);
        image.fill(picture.colour);
        if (!image.save(folder + "/" + picture.name, "PNG")) {
            throw std::runtime_error(std::string("cannot write the fixture picture ") + picture.name);
        }
    }
}
