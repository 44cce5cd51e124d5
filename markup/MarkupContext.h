#pragma once

#include <memory>

class CMarkupImageCache;
class QFont;

// What elements parsed for one owner share: the default text font (the
// mapped "Microsoft YaHei" at 12 pixels) and the picture cache. The markup
// controls derive from it; their trees must be released before it goes.
class CMarkupContext
{
public:
    CMarkupContext();
    virtual ~CMarkupContext();
    CMarkupContext(const CMarkupContext&) = delete;
    CMarkupContext& operator=(const CMarkupContext&) = delete;

    // The engine's view of the font and the pictures.
    const QFont& DefaultFont() const { return *m_defaultFont; }
    CMarkupImageCache& Images() const { return *m_images; }

private:
    std::unique_ptr<QFont> m_defaultFont;
    CMarkupImageCache* m_images;
};
