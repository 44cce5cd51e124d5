#include "markup/MarkupContext.h"

#include "framework/gfx/FontMapper.h"
#include "markup/MarkupImageCache.h"

namespace {
constexpr int DEFAULT_FONT_PIXELS = 12;
}

CMarkupContext::CMarkupContext()
    : m_defaultFont(CFontMapper::MakeFont("Microsoft YaHei", DEFAULT_FONT_PIXELS)),
      m_images(&CMarkupImageCache::Instance())
{
}

CMarkupContext::~CMarkupContext() = default;
