#include "glimpse/capture/ScreenSurface.h"

#include "glimpse/capture/CaptureMessages.h"
#include "glimpse/capture/CourseType.h"
#include "glimpse/capture/CustomEvents.h"

#include "glimpse/core/FrameCodec.h"
#include "glimpse/core/StreamBuffer.h"

#include "framework/system/TextCodec.h"
#include "framework/window/flarebox/Flarebox.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <new>

namespace {

constexpr int BLOCK_SIDE = 32;
constexpr int MIN_TILE_SIDE = 4;
constexpr std::size_t MAX_TITLE_BYTES = 255;

const char* const TEXT_COLOUR_FORMAT = "颜色格式错误";
const char* const TEXT_SINK_FAILED = "创建捕获窗口失败";

ScreenRect Intersect(const ScreenRect& a, const ScreenRect& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

std::int16_t Clamp16(int value)
{
    return static_cast<std::int16_t>(std::clamp(value, -32768, 32767));
}

} // namespace

CScreenSurface::CScreenSurface(IScreenBackend& backend, CFrameCodec& codec, ISurfaceHost& host, CCustomEvents& events)
    : m_backend(backend), m_codec(codec), m_host(host), m_events(events)
{
}

CScreenSurface::~CScreenSurface()
{
    Close();
}

bool CScreenSurface::Open(const SSurfaceSettings& settings)
{
    Close();
    m_settings = settings;
    if (!OpenScreen() || !AllocateBuffers()) {
        Close();
        return false;
    }
    m_sink = std::make_unique<CCaptureSink>(m_backend);
    if (m_sink->Handle() == nullptr) {
        m_host.SetLastError(TEXT_SINK_FAILED);
        Close();
        return false;
    }
    if (!SettleOutputFormat(settings.colourDepth)) {
        Close();
        return false;
    }
    InstallHook();
    m_sink->StartFrameTimer(static_cast<UINT>(std::max(settings.frameIntervalMs, 1)));
    if (settings.record)
        m_events.TitleLog().Open(std::time(nullptr));
    m_captureRect = ScreenRectangle();
    m_open = true;
    m_events.PublishSink(m_sink->Handle());
    return true;
}

bool CScreenSurface::OpenScreen()
{
    m_screen = {};
    switch (m_backend.Open(m_screen)) {
    case EScreenOpen::Opened:
        break;
    case EScreenOpen::UnknownLayout:
        m_host.SetLastError(TEXT_COLOUR_FORMAT);
        return false;
    case EScreenOpen::Palette:
    case EScreenOpen::NoDisplay:
        return false;
    }
    m_backend.ResetScreenSaver();
    const PixelFormat& format = m_screen.format;
    if (m_screen.width <= 0 || m_screen.height <= 0 || !format.trueColour ||
        (format.bitsPerPixel != 8 && format.bitsPerPixel != 16 && format.bitsPerPixel != 32)) {
        m_host.SetLastError(TEXT_COLOUR_FORMAT);
        return false;
    }
    m_bytesPerPixel = format.bitsPerPixel / 8u;
    m_rowBytes = static_cast<std::size_t>(m_screen.width) * m_bytesPerPixel;
    return true;
}

bool CScreenSurface::AllocateBuffers()
{
    const std::size_t size = m_rowBytes * static_cast<std::size_t>(m_screen.height);
    try {
        m_live.assign(size, 0);
        m_previous.assign(size, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool CScreenSurface::SettleOutputFormat(int requestedDepth)
{
    const int screenDepth = m_screen.format.bitsPerPixel;
    int depth = requestedDepth == 0 || requestedDepth > screenDepth ? screenDepth : requestedDepth;
    if (depth == 24)
        depth = 32;
    const PixelFormat* output = RecordPixelFormat(static_cast<unsigned>(depth));
    if (output == nullptr)
        return false;
    m_colourDepth = depth;
    return m_codec.Init(m_screen.format, *output, m_screen.width, m_screen.height);
}

void CScreenSurface::InstallHook()
{
    if (m_hookInstalled)
        return;
    const SCaptureMessages& messages = SCaptureMessages::Get();
    if (SetHook(m_sink->Handle(), messages.drawRect, messages.copyRect, messages.mouse) != FALSE) {
        m_hookInstalled = true;
        return;
    }
    m_hookFailed = true;
}

void CScreenSurface::RemoveHook()
{
    if (!m_hookInstalled)
        return;
    // The hook belongs to this sink; whatever UnSetHook answers, no hook
    // posts to the next sink, so the next opening installs a new one.
    UnSetHook(m_sink->Handle());
    m_hookInstalled = false;
}

void CScreenSurface::Close()
{
    m_events.PublishSink(nullptr);
    m_events.TitleLog().Close();
    if (m_sink) {
        RemoveHook();
        m_sink->Close();
        m_sink.reset();
    }
    m_backend.Close();
    m_live = {};
    m_previous = {};
    m_encodeBuffer = {};
    m_cursors.Clear();
    m_captureRect = {};
    m_open = false;
}

ScreenRect CScreenSurface::HookDrawRect(WPARAM wParam, LPARAM lParam) const
{
    const auto bottomRight = static_cast<std::uintptr_t>(lParam);
    return {FlareboxLowSigned(wParam) - m_screen.originX, FlareboxHighSigned(wParam) - m_screen.originY,
            FlareboxLowSigned(bottomRight) - m_screen.originX, FlareboxHighSigned(bottomRight) - m_screen.originY};
}

SPointerState CScreenSurface::HookMouse(WPARAM wParam, LPARAM lParam) const
{
    const auto point = static_cast<std::uintptr_t>(lParam);
    return {FlareboxLowSigned(point) - m_screen.originX, FlareboxHighSigned(point) - m_screen.originY,
            static_cast<std::uint32_t>(wParam & 0x1F)};
}

ScreenRect CScreenSurface::ScreenRectangle() const
{
    if (m_live.empty())
        return {};
    return {0, 0, m_screen.width, m_screen.height};
}

bool CScreenSurface::ReadRect(const ScreenRect& rect)
{
    const ScreenRect clipped = Intersect(rect, ScreenRectangle());
    if (clipped.IsEmpty())
        return false;
    return m_backend.ReadRect(clipped, m_live);
}

bool CScreenSurface::ReadRects(std::span<const ScreenRect> rects)
{
    const ScreenRect screen = ScreenRectangle();
    m_readBatch.clear();
    for (const ScreenRect& rect : rects) {
        const ScreenRect clipped = Intersect(rect, screen);
        if (!clipped.IsEmpty())
            m_readBatch.push_back(clipped);
    }
    return !m_readBatch.empty() && m_backend.ReadRects(m_readBatch, m_live);
}

void CScreenSurface::CompareRect(CRegion& sendRegion, const ScreenRect& rect)
{
    ScreenRect area = Intersect(rect, ScreenRectangle());
    if (area.IsEmpty())
        return;
    if (m_bytesPerPixel == 1)
        area.left &= ~3;
    else if (m_bytesPerPixel == 2)
        area.left &= ~1;
    const std::size_t columns = static_cast<std::size_t>((area.Width() + BLOCK_SIDE - 1) / BLOCK_SIDE);
    m_firstDifferentRow.resize(columns);
    for (int top = area.top; top < area.bottom; top += BLOCK_SIDE) {
        const int bottom = std::min(top + BLOCK_SIDE, area.bottom);
        std::fill(m_firstDifferentRow.begin(), m_firstDifferentRow.end(), -1);
        std::size_t unmarked = columns;
        for (int row = top; row < bottom && unmarked > 0; ++row)
            unmarked -= MarkDifferentBlocks(area, row);
        for (std::size_t column = 0; column < columns; ++column) {
            const int first = m_firstDifferentRow[column];
            if (first < 0)
                continue;
            const int left = area.left + static_cast<int>(column) * BLOCK_SIDE;
            const int right = std::min(left + BLOCK_SIDE, area.right);
            sendRegion.AddRect({left, top, right, bottom});
            // The rows above the first different one were equal; the
            // previous frame takes the rest of the block.
            const std::size_t rowLength = static_cast<std::size_t>(right - left) * m_bytesPerPixel;
            for (int copy = first; copy < bottom; ++copy) {
                const std::size_t at =
                    static_cast<std::size_t>(copy) * m_rowBytes + static_cast<std::size_t>(left) * m_bytesPerPixel;
                std::memcpy(m_previous.data() + at, m_live.data() + at, rowLength);
            }
        }
    }
}

std::size_t CScreenSurface::MarkDifferentBlocks(const ScreenRect& area, int row)
{
    // Runs of blocks not marked yet are compared in one piece; only a run
    // that differs is looked at block by block. An unchanged screen is thus
    // compared row by row across the whole area.
    const std::size_t rowStart =
        static_cast<std::size_t>(row) * m_rowBytes + static_cast<std::size_t>(area.left) * m_bytesPerPixel;
    const std::uint8_t* live = m_live.data() + rowStart;
    const std::uint8_t* previous = m_previous.data() + rowStart;
    const std::size_t areaBytes = static_cast<std::size_t>(area.Width()) * m_bytesPerPixel;
    const std::size_t blockBytes = static_cast<std::size_t>(BLOCK_SIDE) * m_bytesPerPixel;
    const std::size_t columns = m_firstDifferentRow.size();
    std::size_t marked = 0;
    std::size_t column = 0;
    while (column < columns) {
        if (m_firstDifferentRow[column] >= 0) {
            ++column;
            continue;
        }
        std::size_t end = column;
        while (end < columns && m_firstDifferentRow[end] < 0)
            ++end;
        const std::size_t from = column * blockBytes;
        const std::size_t to = std::min(end * blockBytes, areaBytes);
        if (std::memcmp(live + from, previous + from, to - from) != 0) {
            for (std::size_t block = column; block < end; ++block) {
                const std::size_t blockFrom = block * blockBytes;
                const std::size_t length = std::min(blockBytes, areaBytes - blockFrom);
                if (std::memcmp(live + blockFrom, previous + blockFrom, length) != 0) {
                    m_firstDifferentRow[block] = row;
                    ++marked;
                }
            }
        }
        column = end;
    }
    return marked;
}

RecordFrame CScreenSurface::Frame(std::uint32_t timeMs) const
{
    return {static_cast<std::uint16_t>(m_captureRect.Width()), static_cast<std::uint16_t>(m_captureRect.Height()),
            timeMs};
}

void CScreenSurface::Deliver(std::vector<std::uint8_t> record)
{
    if (record.empty())
        return;
    m_host.Deliver(CStreamBuffer::Create(std::move(record)));
}

void CScreenSurface::SendRect(const ScreenRect& rect, std::uint32_t timeMs)
{
    if (!m_open)
        return;
    if (rect == m_captureRect)
        SendKeyFrame(timeMs);
    const ScreenRect area = Intersect(rect, ScreenRectangle());
    if (area.IsEmpty())
        return;
    const int side = std::max(m_settings.tileSize, MIN_TILE_SIDE);
    for (int top = area.top; top < area.bottom; top += side) {
        const int bottom = std::min(top + side, area.bottom);
        for (int left = area.left; left < area.right; left += side)
            SendTile({left, top, std::min(left + side, area.right), bottom}, timeMs);
    }
}

void CScreenSurface::SendTile(const ScreenRect& tile, std::uint32_t timeMs)
{
    const BitmapEncoding encoding = m_settings.encoding;
    const std::size_t bound = m_codec.Bound(encoding, tile.Height(), tile.Width());
    if (bound == 0)
        return;
    if (m_encodeBuffer.size() < bound + 1) {
        try {
            m_encodeBuffer.resize(bound + 1);
        } catch (const std::bad_alloc&) {
            return;
        }
    }
    const std::size_t length = m_codec.Encode(encoding, m_live, m_encodeBuffer, tile);
    if (length == 0)
        return;
    std::vector<std::uint8_t> record(BITMAP_RECORD_OVERHEAD + length);
    std::memcpy(record.data() + BITMAP_DATA_OFFSET, m_encodeBuffer.data(), length);
    const ScreenRect relative{tile.left - m_captureRect.left, tile.top - m_captureRect.top,
                              tile.right - m_captureRect.left, tile.bottom - m_captureRect.top};
    WriteBitmapRecordFrame(record.data(), Frame(timeMs), static_cast<std::uint16_t>(m_colourDepth), encoding, relative,
                           length);
    Deliver(std::move(record));
}

void CScreenSurface::SendCursor(std::uint32_t timeMs, int x, int y, std::uint16_t flags)
{
    if (!m_open)
        return;
    SCursorImage image;
    if (!m_backend.GetCursorImage(image))
        return;
    const CCursorCache::SEntry* entry = m_cursors.Lookup(image);
    if (entry == nullptr)
        return;
    CursorShape shape = entry->shape;
    shape.flags = static_cast<std::uint16_t>(shape.flags | flags);
    shape.x = Clamp16(x - m_captureRect.left - entry->shape.x);
    shape.y = Clamp16(y - m_captureRect.top - entry->shape.y);
    Deliver(MakeCursorRecord(Frame(timeMs), shape, entry->compressedImage));
}

void CScreenSurface::SendKeyFrame(std::uint32_t timeMs)
{
    Deliver(MakeKeyFrameRecord(Frame(timeMs)));
}

void CScreenSurface::SendFrameEnd(std::uint32_t timeMs)
{
    Deliver(MakeFrameEndRecord(Frame(timeMs)));
}

void CScreenSurface::SendNoChange(std::uint32_t timeMs)
{
    Deliver(MakeNoChangeRecord(Frame(timeMs)));
}

void CScreenSurface::SendCustomEvent(std::uint32_t timeMs, std::uint32_t eventType, std::string_view text)
{
    Deliver(MakeCustomEventRecord(Frame(timeMs), eventType, text));
}

bool CScreenSurface::CheckForeground(std::uint32_t timeMs, ScreenRect& windowRect)
{
    SForegroundWindow window;
    if (!m_open || !m_backend.GetForegroundWindow(window))
        return false;
    windowRect = window.rect;
    std::string title = CTextCodec::Utf8ToAnsiLimited(window.title, MAX_TITLE_BYTES);
    if (title.empty() || title == m_lastTitle)
        return true;
    SendCustomEvent(timeMs, 0, title);
    m_events.TitleLog().OnTitleChange(g_courseType.load(), timeMs, CTextCodec::AnsiToUtf8(title));
    m_lastTitle = std::move(title);
    return true;
}
