#include "glimpse/outputs/FlashMaker.h"

#include "glimpse/core/AutoLock.h"
#include "glimpse/core/LittleEndian.h"
#include "glimpse/core/RecordView.h"
#include "glimpse/core/StreamBuffer.h"
#include "glimpse/swf/SwfBitmapShape.h"
#include "glimpse/swf/SwfCharacterId.h"
#include "glimpse/swf/SwfFrame.h"
#include "glimpse/swf/SwfMovie.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr const char* START_FAILED = "启动失败";
constexpr const char* XML_FAILED = "创建XML 失败";
constexpr std::int32_t TWIPS_PER_PIXEL = 20;
// Keeps ratio x 65535 well inside the 31 bits a SWF rectangle can hold.
constexpr std::int32_t MAX_RATIO = 16383;
constexpr std::uint32_t CURSOR_TRANSPARENT = 0x00FBFCFD;
constexpr std::uint32_t SECTION_SIZE_MASK = 0xFFFFFF;

bool IsType(const CRecordView& view, StreamRecordType type)
{
    return view.Type() == static_cast<std::uint16_t>(type);
}

// SWF rows of colour-mapped and 15-bit bitmaps are padded to 32 bits.
int BitmapWidth(int width, int bitsPerPixel)
{
    if (bitsPerPixel == 16)
        return (width + 1) & ~1;
    if (bitsPerPixel == 8)
        return (width + 3) & ~3;
    return width;
}

} // namespace

CFlashMaker::CFlashMaker(SFlashMakerSettings settings) : m_settings(std::move(settings))
{
    m_kind = RENDER_KIND_FLASH_MAKER;
    m_sectionThreshold =
        static_cast<std::uint64_t>(static_cast<std::uint32_t>(m_settings.sectionSize) & SECTION_SIZE_MASK) * 1024;
}

CFlashMaker::~CFlashMaker()
{
    Close();
}

int CFlashMaker::Init()
{
    CAutoLock lock(&m_renderLock);
    if (m_settings.frameRate <= 0 || m_settings.frameRate > static_cast<std::int32_t>(MAX_FRAME_RATE) ||
        m_settings.ratio <= 0 || m_settings.ratio > MAX_RATIO) {
        SetLastError(START_FAILED);
        return 0;
    }
    // The BGR233 layout of 8-bit screens.
    for (int i = 0; i < 256; ++i) {
        m_palette[i * 3] = static_cast<std::uint8_t>((i & 7) * 255 / 7);
        m_palette[i * 3 + 1] = static_cast<std::uint8_t>(((i >> 3) & 7) * 255 / 7);
        m_palette[i * 3 + 2] = static_cast<std::uint8_t>(((i >> 6) & 3) * 255 / 3);
    }
    m_haveFirstTime = false;
    m_format = SFormat{};
    m_currentFrame = 0;
    m_sectionBase = 0;
    m_sectionStart = 0;
    m_running.store(1);
    return 1;
}

int CFlashMaker::Receive(CStreamBuffer* holder)
{
    CAutoLock lock(&m_renderLock);
    if (holder == nullptr || m_running.load() == 0)
        return -1;
    const auto block = holder->Record();
    const CRecordView view(block->Bytes());
    if (!view.IsValid())
        return -1;
    return ReceiveRecord(view);
}

int CFlashMaker::ReceiveRecord(const CRecordView& view)
{
    // Every record's time counts, a NoChange record's too: a still screen
    // still takes frames, so a section covers its time up to the last record.
    const std::uint32_t timeMs = view.Header().timeMs;
    if (!m_haveFirstTime) {
        m_firstTimeMs = timeMs;
        m_haveFirstTime = true;
    }
    const std::uint32_t frame =
        (timeMs - m_firstTimeMs) * static_cast<std::uint32_t>(m_settings.frameRate) / std::uint32_t{1000};
    if (frame != m_currentFrame) {
        FlushRegion(static_cast<std::int64_t>(m_currentFrame) - m_sectionBase);
        m_currentFrame = frame;
    }
    if (static_cast<std::int32_t>(timeMs) >= 0 && m_format.bitsPerPixel != -1 && m_movie) {
        const std::int64_t seconds = (static_cast<std::int64_t>(frame) - m_sectionStart) / m_settings.frameRate;
        if ((seconds >= MIN_BYTES_SECONDS && m_sectionBytes >= m_sectionThreshold) || seconds >= MAX_SECTION_SECONDS ||
            NearIdLimits(1))
            BeginSection(frame, true);
    }
    if (IsType(view, StreamRecordType::NoChange))
        return 0;
    if (IsType(view, StreamRecordType::Bitmap))
        return DecodeBitmap(view);
    if (IsType(view, StreamRecordType::Cursor))
        return AddCursor(view);
    if (IsType(view, StreamRecordType::CustomEvent)) {
        if (view.CustomEvent()->eventType != 0)
            return 1;
        AddTimeLineItem(view);
        return 0;
    }
    return -1;
}

int CFlashMaker::DecodeBitmap(const CRecordView& view)
{
    const auto fields = view.Bitmap();
    const SFormat format{view.Header().frameWidth, view.Header().frameHeight, fields->bitsPerPixel};
    if (format.width == 0 || format.height == 0 ||
        (format.bitsPerPixel != 8 && format.bitsPerPixel != 16 && format.bitsPerPixel != 32))
        return -1;
    if (format != m_format) {
        m_format = format;
        WriteXmlHead();
        BeginSection(m_currentFrame, false);
    }
    const std::size_t imageBytes = ImageBytes();
    try {
        if (m_frameImage.size() < imageBytes)
            m_frameImage.resize(imageBytes);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    if (!DecodeRect(view.Bytes(), std::span(m_frameImage).first(imageBytes), PixelSwap::Reverse))
        return -1;
    m_changed.AddRect({fields->left, fields->top, fields->right, fields->bottom});
    return 0;
}

int CFlashMaker::AddCursor(const CRecordView& view)
{
    if (!m_movie)
        return 0;
    const auto fields = view.Cursor();
    const std::uint32_t product =
        (view.Header().timeMs - m_firstTimeMs) * static_cast<std::uint32_t>(m_settings.frameRate);
    const std::int64_t movieFrame = static_cast<std::int64_t>(static_cast<double>(product) * 0.001) - m_sectionBase;
    if (m_cursorShown) {
        const auto shown = m_cursors.find(m_shownCursor);
        if (shown != m_cursors.end())
            m_movie->GetFrame(static_cast<int>(movieFrame)).RemoveObject(*shown->second);
        m_cursorShown = false;
    }
    if (fields->shape.flags & CURSOR_FLAG_HIDDEN)
        return 0;
    m_shownCursor = fields->shape.cursorId;
    m_cursorShown = true;
    auto& cached = m_cursors[m_shownCursor];
    if (!cached)
        cached = MakeCursorShape(view);
    if (!cached) {
        m_cursors.erase(m_shownCursor);
        return 0;
    }
    cached->SetTranslation(m_settings.ratio * fields->shape.x, m_settings.ratio * fields->shape.y);
    Place(*cached, movieFrame);
    return 0;
}

std::unique_ptr<SwfBitmapShape> CFlashMaker::MakeCursorShape(const CRecordView& view) const
{
    const auto fields = view.Cursor();
    const int width = fields->shape.width;
    const int height = fields->shape.height;
    if (width == 0 || height == 0 || width > MAX_CURSOR_SIDE || height > MAX_CURSOR_SIDE)
        return nullptr;
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    // A plane of AND-mask words, then a plane of XOR-colour words (0x00BBGGRR).
    std::vector<std::uint8_t> planes(pixels * 8);
    uLongf inflated = static_cast<uLongf>(planes.size());
    const auto& data = fields->compressedImage;
    if (uncompress(planes.data(), &inflated, data.data(), static_cast<uLong>(data.size())) != Z_OK ||
        inflated != planes.size())
        return nullptr;
    std::vector<std::uint8_t> argb(pixels * 4);
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint32_t mask = ReadLe32(planes.data(), i * 4);
        const std::uint32_t colour = ReadLe32(planes.data(), (pixels + i) * 4);
        const std::uint32_t v = (CURSOR_TRANSPARENT & mask) ^ colour;
        WriteLe32(argb.data(), i * 4, v == CURSOR_TRANSPARENT ? 0 : (v << 8) | 0xFF);
    }
    auto shape = std::make_unique<SwfBitmapShape>(0, 0, width * m_settings.ratio - 1, height * m_settings.ratio - 1,
                                                  SwfDefineBitsLosslessTag::FORMAT_RGB32,
                                                  static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height),
                                                  0, SwfBitmapShape::Alpha::With, argb.data(), nullptr);
    shape->SetDepthKey(CURSOR_DEPTH_KEY);
    return shape;
}

void CFlashMaker::AddTimeLineItem(const CRecordView& view)
{
    if (!m_xml.IsOpen())
        return;
    m_xml.AddItem((view.Header().timeMs - m_firstTimeMs) / 1000, view.CustomEvent()->text);
}

void CFlashMaker::FlushRegion(std::int64_t movieFrame)
{
    ScreenRectList rects;
    if (!m_changed.GetRects(rects) || !m_movie) {
        m_changed.Clear();
        return;
    }
    if (NearIdLimits(rects.size())) {
        // The next section's key image shows these changes.
        m_changed.Clear();
        BeginSection(m_currentFrame, true);
        return;
    }
    for (const ScreenRect& rect : rects)
        AddBitmapShape(rect, movieFrame);
    ReplaceShapes(movieFrame);
    m_changed.Clear();
}

void CFlashMaker::AddBitmapShape(const ScreenRect& rect, std::int64_t movieFrame)
{
    auto shape = MakeRectShape(rect);
    m_sectionBytes += shape->GetDataSize();
    m_display.push_front({rect, std::move(shape)});
    Place(*m_display.front().shape, movieFrame);
}

std::unique_ptr<SwfBitmapShape> CFlashMaker::MakeRectShape(const ScreenRect& rect)
{
    const int bytesPerPixel = m_format.bitsPerPixel / 8;
    const int bitmapWidth = BitmapWidth(rect.Width(), m_format.bitsPerPixel);
    const std::size_t rowBytes = static_cast<std::size_t>(bitmapWidth) * bytesPerPixel;
    const std::size_t height = static_cast<std::size_t>(rect.Height());
    m_rectBuffer.resize(rowBytes * height + 1);
    // Padding pixels are whatever follows in the frame image, zero past its end.
    const std::size_t imageBytes = ImageBytes();
    for (std::size_t row = 0; row < height; ++row) {
        const std::size_t from =
            ((static_cast<std::size_t>(rect.top) + row) * m_format.width + rect.left) * bytesPerPixel;
        const std::size_t copied = from < imageBytes ? std::min(rowBytes, imageBytes - from) : 0;
        std::uint8_t* to = m_rectBuffer.data() + row * rowBytes;
        if (copied > 0)
            std::memcpy(to, m_frameImage.data() + from, copied);
        std::memset(to + copied, 0, rowBytes - copied);
    }
    const std::int32_t ratio = m_settings.ratio;
    const bool mapped = m_format.bitsPerPixel == 8;
    return std::make_unique<SwfBitmapShape>(
        ratio * rect.left, ratio * rect.top, ratio * rect.right - 1, ratio * rect.bottom - 1, LosslessFormat(),
        static_cast<std::uint16_t>(bitmapWidth), static_cast<std::uint16_t>(rect.Height()), mapped ? 256 : 0,
        SwfBitmapShape::Alpha::Without, m_rectBuffer.data(), mapped ? m_palette.data() : nullptr);
}

std::size_t CFlashMaker::ImageBytes() const
{
    return static_cast<std::size_t>(m_format.width) * m_format.height * (m_format.bitsPerPixel / 8);
}

void CFlashMaker::ReplaceShapes(std::int64_t movieFrame)
{
    CRegion covered;
    for (auto entry = m_display.begin(); entry != m_display.end();) {
        CRegion area;
        area.AddRect(entry->rect);
        if (!covered.HoldsRegion()) {
            covered = area;
            ++entry;
            continue;
        }
        if (!entry->rect.IsEmpty()) {
            CRegion hidden = area;
            hidden.Intersect(covered);
            if (!hidden.Equals(area)) {
                covered.Combine(area);
                ++entry;
                continue;
            }
        }
        m_movie->GetFrame(static_cast<int>(movieFrame)).RemoveObject(*entry->shape);
        entry = m_display.erase(entry);
    }
}

void CFlashMaker::BeginSection(std::uint32_t frame, bool withKey)
{
    if (m_movie)
        EndSection(frame);
    m_sectionNumber = m_nextSection++;
    m_sectionPath = m_settings.saveDirectory + "/section" + std::to_string(m_sectionNumber) + ".swf";
    m_movie = std::make_unique<SwfMovie>();
    m_movie->SetWidth(m_settings.ratio * m_format.width);
    m_movie->SetHeight(m_settings.ratio * m_format.height);
    m_movie->SetRate(m_settings.frameRate);
    m_sectionBytes = 0;
    m_sectionStart = frame;
    m_sectionPlacements = 0;
    ClearDisplay();
    m_changed.Clear();
    if (!withKey || m_frameImage.size() < ImageBytes())
        return;
    // The key image shows the whole screen; its rows are padded like those
    // of any other rectangle.
    const ScreenRect whole{0, 0, m_format.width, m_format.height};
    auto key = MakeRectShape(whole);
    m_sectionBytes = key->GetDataSize();
    m_display.push_front({whole, std::move(key)});
    Place(*m_display.front().shape, 0);
}

void CFlashMaker::EndSection(std::uint32_t frame)
{
    if (!m_movie)
        return;
    const std::int64_t movieFrame = static_cast<std::int64_t>(frame) - m_sectionBase;
    ScreenRectList rects;
    if (m_changed.GetRects(rects) && !NearIdLimits(rects.size())) {
        for (const ScreenRect& rect : rects)
            AddBitmapShape(rect, movieFrame);
        ReplaceShapes(movieFrame);
    }
    m_changed.Clear();
    // The frames up to the section's end, and never fewer than hold
    // something (what was pending went into the end's own frame): the
    // movie's header and flarebox.xml give this same count.
    const int frameCount = static_cast<int>(std::max<std::int64_t>(movieFrame, m_movie->GetFramesUsed()));
    m_movie->SetFrameCount(frameCount);
    m_movie->Write(m_sectionPath);
    m_movie.reset();
    m_xml.AddSection(m_sectionNumber, frameCount, m_settings.frameRate);
    m_sectionBase = frame;
}

void CFlashMaker::Close()
{
    CAutoLock lock(&m_renderLock);
    // The last section ends at the time of the last record.
    EndSection(m_currentFrame);
    ClearDisplay();
    m_xml.Close();
    std::vector<std::uint8_t>().swap(m_frameImage);
    std::vector<std::uint8_t>().swap(m_rectBuffer);
    m_running.store(0);
}

void CFlashMaker::WriteXmlHead()
{
    if (!m_settings.produceXml || m_xml.IsOpen())
        return;
    if (!m_xml.Open(m_settings.saveDirectory + "/flarebox.xml", TWIPS_PER_PIXEL / m_settings.ratio, m_format.width,
                    m_format.height))
        SetLastError(XML_FAILED);
}

void CFlashMaker::ClearDisplay()
{
    m_display.clear();
    m_cursors.clear();
    m_cursorShown = false;
}

bool CFlashMaker::NearIdLimits(std::size_t newShapes) const
{
    // Each shape takes one placement (one depth) and two character ids.
    return m_sectionPlacements + newShapes >= SECTION_ID_LIMIT || LastCharacterId() + 2 * newShapes >= SECTION_ID_LIMIT;
}

std::uint8_t CFlashMaker::LosslessFormat() const
{
    if (m_format.bitsPerPixel == 16)
        return SwfDefineBitsLosslessTag::FORMAT_RGB15;
    if (m_format.bitsPerPixel == 32)
        return SwfDefineBitsLosslessTag::FORMAT_RGB32;
    return SwfDefineBitsLosslessTag::FORMAT_COLOR_MAPPED;
}

void CFlashMaker::Place(SwfBitmapShape& shape, std::int64_t movieFrame)
{
    m_movie->GetFrame(static_cast<int>(movieFrame)).PlaceObject(shape);
    ++m_sectionPlacements;
}
