#pragma once

#include "glimpse/outputs/FlareboxXml.h"

#include "glimpse/core/FrameCodec.h"
#include "glimpse/core/Region.h"
#include "glimpse/core/Render.h"

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CRecordView;
class SwfBitmapShape;
class SwfMovie;

struct SFlashMakerSettings
{
    std::int32_t frameRate = 0;   // movie frames a second, 1 to 255
    std::int32_t sectionSize = 0; // KiB of bitmap data; the top 8 bits are ignored
    std::string saveDirectory;
    bool produceXml = false;
    std::int32_t ratio = 0; // twips per screen pixel: 20 is screen size
};

// The render that turns screen records into Flash movies "section%d.swf" in
// the save directory. It keeps a decoded image of the screen, collects the
// rectangles changed within each movie frame and at each frame change places
// them as bitmap-filled rectangles; shapes that newer ones hide wholly leave
// the display in that frame. The cursor is a cached bitmap shape per cursor
// id. A section ends after 30 s once its bitmap data reaches the section
// size, after 600 s in any case, or before its placements or character ids
// could run out of SWF's 16-bit ranges; the next one starts with a key image
// of the whole screen. With the XML option flarebox.xml describes the
// sections and the time line of the custom events of type 0.
//
// Receive runs on the source's delivering thread, Init and Close on the
// control's; the render lock covers the state.
class CFlashMaker : public CRender, private CFrameCodec
{
public:
    static constexpr std::uint32_t MAX_FRAME_RATE = 255;
    static constexpr std::uint32_t MIN_BYTES_SECONDS = 30;
    static constexpr std::uint32_t MAX_SECTION_SECONDS = 600;
    // Placements (SWF depths) and character ids of a section stay below this.
    static constexpr std::uint32_t SECTION_ID_LIMIT = 65000;
    static constexpr int MAX_CURSOR_SIDE = 256;
    static constexpr std::uint16_t CURSOR_DEPTH_KEY = 32700;

    explicit CFlashMaker(SFlashMakerSettings settings);
    ~CFlashMaker() override;

    // 0 with the last error "启动失败" for a frame rate outside 1..255 or a
    // ratio below 1; else 1, and the render runs.
    int Init() override;
    // 0 for a no-change record or a used one, 1 for a custom event of another
    // type, -1 for other record types and bitmaps that cannot be decoded.
    int Receive(CStreamBuffer* holder) override;
    // Ends the current section and completes flarebox.xml.
    void Close() override;

private:
    struct SDisplayed
    {
        ScreenRect rect;
        std::unique_ptr<SwfBitmapShape> shape;
    };
    struct SFormat
    {
        int width = -1;
        int height = -1;
        int bitsPerPixel = -1;
        bool operator==(const SFormat&) const = default;
    };

    int ReceiveRecord(const CRecordView& view);
    int DecodeBitmap(const CRecordView& view);
    int AddCursor(const CRecordView& view);
    std::unique_ptr<SwfBitmapShape> MakeCursorShape(const CRecordView& view) const;
    void AddTimeLineItem(const CRecordView& view);
    void FlushRegion(std::int64_t movieFrame);
    void AddBitmapShape(const ScreenRect& rect, std::int64_t movieFrame);
    void ReplaceShapes(std::int64_t movieFrame);
    void BeginSection(std::uint32_t frame, bool withKey);
    void EndSection(std::uint32_t frame);
    void WriteXmlHead();
    void ClearDisplay();
    void CloseSection();
    bool NearIdLimits(std::size_t newShapes) const;
    // A shape over rect from the frame image, its bitmap rows padded as SWF
    // needs (the padded bitmap is fitted into the rectangle).
    std::unique_ptr<SwfBitmapShape> MakeRectShape(const ScreenRect& rect);
    std::size_t ImageBytes() const;
    std::uint8_t LosslessFormat() const;
    void Place(SwfBitmapShape& shape, std::int64_t movieFrame);

    SFlashMakerSettings m_settings;
    std::uint64_t m_sectionThreshold = 0;
    bool m_haveFirstTime = false;
    std::uint32_t m_firstTimeMs = 0;
    SFormat m_format;
    std::vector<std::uint8_t> m_frameImage;
    std::vector<std::uint8_t> m_rectBuffer;
    std::array<std::uint8_t, 768> m_palette{};
    CRegion m_changed;
    std::list<SDisplayed> m_display; // newest first
    std::map<std::uint32_t, std::unique_ptr<SwfBitmapShape>> m_cursors;
    bool m_cursorShown = false;
    std::uint32_t m_shownCursor = 0;
    std::unique_ptr<SwfMovie> m_movie;
    std::string m_sectionPath;
    int m_nextSection = 1;
    int m_sectionNumber = 0;
    std::uint32_t m_currentFrame = 0;
    std::uint32_t m_sectionBase = 0;
    std::uint32_t m_sectionStart = 0;
    std::uint64_t m_sectionBytes = 0;
    std::uint32_t m_sectionPlacements = 0;
    CFlareboxXml m_xml;
};
