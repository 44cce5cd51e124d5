#include "framework/gfx/Font.h"

#include "framework/gfx/FontMapper.h"

#include <QGuiApplication>

bool CFont::CreateFontIndirect(const LOGFONT& logFont)
{
    m_logFont = logFont;
    m_font = CFontMapper::MakeFont(logFont.lfFaceName, logFont.lfHeight, logFont.lfWeight, logFont.lfItalic);
    m_created = true;
    return true;
}

bool CFont::CreatePixelFont(int heightPx, const std::string& face, int weight)
{
    LOGFONT logFont;
    logFont.lfHeight = -heightPx;
    logFont.lfWeight = weight;
    logFont.lfFaceName = face;
    return CreateFontIndirect(logFont);
}

bool CFont::CreatePointFont(int pointTenths, const std::string& face)
{
    return CreatePixelFont(CFontMapper::PointTenthsToPixels(pointTenths), face);
}

const CFont& CFont::DefaultGuiFont()
{
    static const CFont font = [] {
        CFont created;
        created.CreatePixelFont(12, "MS Shell Dlg");
        return created;
    }();
    return font;
}

bool CFont::CanDrawText()
{
    return qGuiApp != nullptr;
}
