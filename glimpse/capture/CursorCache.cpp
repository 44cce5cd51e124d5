#include "glimpse/capture/CursorCache.h"

#include "glimpse/core/LittleEndian.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace {

constexpr std::uint32_t TRANSPARENT_AND = 0x00FFFFFF;
constexpr std::uint32_t OPAQUE_ALPHA = 128;

// A premultiplied component back to its own value.
std::uint32_t Unpremultiply(std::uint32_t component, std::uint32_t alpha)
{
    return std::min<std::uint32_t>(255, (component * 255 + alpha / 2) / alpha);
}

} // namespace

std::vector<std::uint32_t> CCursorCache::ImageValues(const SCursorImage& image, bool* hidden)
{
    const std::size_t count = image.argb.size();
    std::vector<std::uint32_t> values(count * 2, 0);
    bool anyOpaque = false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t pixel = image.argb[i];
        const std::uint32_t alpha = pixel >> 24;
        if (alpha < OPAQUE_ALPHA) {
            values[i] = TRANSPARENT_AND;
            continue;
        }
        anyOpaque = true;
        const std::uint32_t red = Unpremultiply((pixel >> 16) & 0xFF, alpha);
        const std::uint32_t green = Unpremultiply((pixel >> 8) & 0xFF, alpha);
        const std::uint32_t blue = Unpremultiply(pixel & 0xFF, alpha);
        values[count + i] = red | green << 8 | blue << 16;
    }
    if (hidden != nullptr)
        *hidden = !anyOpaque;
    return values;
}

const CCursorCache::SEntry* CCursorCache::Lookup(const SCursorImage& image)
{
    const auto found = m_entries.find(image.serial);
    if (found != m_entries.end())
        return &found->second;
    if (image.serial == 0 || image.width <= 0 || image.height <= 0 ||
        image.width > std::numeric_limits<std::uint16_t>::max() ||
        image.height > std::numeric_limits<std::uint16_t>::max() ||
        image.argb.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
        return nullptr;

    bool hidden = false;
    const std::vector<std::uint32_t> values = ImageValues(image, &hidden);
    std::vector<std::uint8_t> raw(values.size() * 4);
    for (std::size_t i = 0; i < values.size(); ++i)
        WriteLe32(raw.data(), i * 4, values[i]);
    uLongf compressedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> compressed(compressedSize);
    if (compress2(compressed.data(), &compressedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
        return nullptr;
    compressed.resize(compressedSize);

    if (m_entries.size() >= MAX_ENTRIES)
        m_entries.clear();
    SEntry entry;
    entry.shape.cursorId = image.serial;
    entry.shape.flags = static_cast<std::uint16_t>(CURSOR_FLAG_COLOUR | (hidden ? CURSOR_FLAG_HIDDEN : 0));
    entry.shape.width = static_cast<std::uint16_t>(image.width);
    entry.shape.height = static_cast<std::uint16_t>(image.height);
    entry.shape.x = static_cast<std::int16_t>(std::clamp(image.hotX, -32768, 32767));
    entry.shape.y = static_cast<std::int16_t>(std::clamp(image.hotY, -32768, 32767));
    entry.compressedImage = std::move(compressed);
    return &m_entries.emplace(image.serial, std::move(entry)).first->second;
}
