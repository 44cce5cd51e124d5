#include "markup/MarkupContext.h"

#include "framework/gfx/FontMapper.h"
#include "markup/MarkupImageCache.h"

#include <QFont>

namespace {
constexpr int DEFAULT_FONT_PIXELS = 12;
}

CMarkupContext::CMarkupContext()
    : m_defaultFont(std::make_unique<QFont>(CFontMapper::MakeFont("Microsoft YaHei", DEFAULT_FONT_PIXELS))),
      m_images(&CMarkupImageCache::Instance())
{
}

CMarkupContext::~CMarkupContext() = default;
