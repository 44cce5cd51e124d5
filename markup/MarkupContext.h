#pragma once

#include <QFont>

class CMarkupImageCache;

// What elements parsed for one owner share: the default text font (the
// mapped "Microsoft YaHei" at 12 pixels) and the picture cache. The markup
// controls derive from it; their trees must be released before it goes.
class CMarkupContext
{
public:
    CMarkupContext();
    virtual ~CMarkupContext();

    const QFont& DefaultFont() const { return m_defaultFont; }
    void SetDefaultFont(const QFont& font) { m_defaultFont = font; }
    CMarkupImageCache& Images() const { return *m_images; }

private:
    QFont m_defaultFont;
    CMarkupImageCache* m_images;
};
