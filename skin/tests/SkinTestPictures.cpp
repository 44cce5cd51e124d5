#include "skin/tests/SkinTestPictures.h"

#include "skin/ProgramFolder.h"

#include <QImage>

#include <filesystem>
#include <stdexcept>

CSkinTestPictures::CSkinTestPictures(EContents contents) : m_savedExeDir(g_ExeDir)
{
    if (contents == EContents::AllPictures) {
        WriteAll(m_tree.Root());
    }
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
    return WriteOne(m_tree.Root(), relative, width, height, colour);
}

const std::vector<SSkinPicture>& CSkinTestPictures::All()
{
    static const std::vector<SSkinPicture> pictures = {
        {"shut_ico1.png", 16, 16, qRgb(120, 130, 140)},
        {"shut_ico2.png", 16, 16, qRgb(220, 60, 50)},
        {"min_icoNew1.png", 16, 16, qRgb(110, 150, 120)},
        {"min_icoNew2.png", 16, 16, qRgb(60, 200, 90)},
        {"chkbx_unsel.png", 22, 22, qRgb(200, 200, 210)},
        {"chkbx_sel.png", 22, 22, qRgb(40, 120, 230)},
        {"win_sav_btn2.png", 93, 31, qRgb(62, 154, 232)},
        {"win_sav_btn1.png", 93, 31, qRgb(30, 100, 200)},
        {"win_canel_btn1.png", 93, 31, qRgb(230, 230, 230)},
        {"msgbox_ico_done.png", 30, 30, qRgb(70, 180, 90)},
        {"msgbox_ico_alert.png", 30, 30, qRgb(240, 160, 30)},
        {"Wave/soundBack.png", 460, 20, qRgb(200, 200, 200)},
        {"Wave/soundCurrent.png", 460, 20, qRgb(0, 160, 0)},
        {"Wave/soundMax.png", 460, 20, qRgb(220, 0, 0)},
        {"start.png", 96, 96, qRgb(229, 72, 59)},
        {"ComboBox/frameBorderEffect_normalDraw.png", 12, 12, qRgb(0, 0, 200)},
        {"ComboBox/frameBorderEffect_mouseDownDraw.png", 12, 12, qRgb(0, 200, 200)},
        {"ComboBox/inputbtn_normal.png", 23, 20, qRgb(200, 0, 200)},
        {"ComboBox/inputbtn_down.png", 23, 20, qRgb(90, 50, 10)},
    };
    return pictures;
}

QRgb CSkinTestPictures::Colour(const std::string& name)
{
    for (const SSkinPicture& picture : All()) {
        if (name == picture.name) {
            return picture.colour;
        }
    }
    return qRgb(0, 0, 0);
}

void CSkinTestPictures::WriteAll(const std::string& programFolder)
{
    for (const SSkinPicture& picture : All()) {
        WriteOne(programFolder, picture.name, picture.width, picture.height, QColor(picture.colour));
    }
}

std::string CSkinTestPictures::WriteOne(const std::string& programFolder, const std::string& relative, int width,
                                        int height, QColor colour)
{
    const std::filesystem::path path = std::filesystem::path(programFolder) / "images" / relative;
    std::filesystem::create_directories(path.parent_path());
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    if (!image.save(QString::fromStdString(path.string()), "PNG")) {
        throw std::runtime_error("cannot write the fixture picture " + path.string());
    }
    return path.string();
}
