#pragma once

#include <QFont>

#include <string>

// The description of a font as the windows write it: a height in pixels
// (negative = character height), a weight on the 100..900 scale and a face.
struct LOGFONT
{
    int lfHeight = -12;
    int lfWeight = 400;
    bool lfItalic = false;
    int lfCharSet = 1;
    std::string lfFaceName = "MS Shell Dlg";
};

constexpr int FW_THIN = 100;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;

// A font object a DC can select. Faces go through the face-mapping table.
class CFont
{
public:
    CFont() = default;

    bool CreateFontIndirect(const LOGFONT& logFont);
    bool CreatePixelFont(int heightPx, const std::string& face, int weight = FW_NORMAL);
    bool CreatePointFont(int pointTenths, const std::string& face);
    void DeleteObject() { m_created = false; }

    bool IsCreated() const { return m_created; }
    const LOGFONT& GetLogFont() const { return m_logFont; }
    const QFont& GetQFont() const { return m_font; }

    // The font windows get when they set none: the dialog face at 12 px.
    static const CFont& DefaultGuiFont();
    // Whether text can be drawn in this process now: fonts need the program
    // (or the host a library is loaded into) to have started its application.
    static bool CanDrawText();

private:
    LOGFONT m_logFont;
    QFont m_font;
    bool m_created = false;
};
