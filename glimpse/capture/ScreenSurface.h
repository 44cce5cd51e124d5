#pragma once

#include "glimpse/capture/CaptureSink.h"
#include "glimpse/capture/CursorCache.h"
#include "glimpse/capture/IScreenBackend.h"

#include "glimpse/core/Region.h"
#include "glimpse/core/StreamRecord.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CCustomEvents;
class CFrameCodec;
class CStreamBuffer;

// Where the surface's records and error texts go: the live capture (its
// CSource::Deliver and SetLastError), or a test.
class ISurfaceHost
{
public:
    virtual ~ISurfaceHost() = default;
    // Takes the holder's one reference.
    virtual void Deliver(CStreamBuffer* holder) = 0;
    // UTF-8 text for the control's last error.
    virtual void SetLastError(std::string_view text) = 0;
};

// What the live capture asks of the surface when it opens.
struct SSurfaceSettings
{
    // Bits a pixel of the bitmap records: 0 the screen's, 8, 16 or 32 (24
    // becomes 32, a value above the screen's becomes the screen's).
    int colourDepth = 0;
    BitmapEncoding encoding = BitmapEncoding::Hextile;
    // Side of the tiles a rectangle is cut into; values below 4 count as 4.
    int tileSize = 64;
    int frameIntervalMs = 100;
    // Writes the title log.
    bool record = false;
};

// The live capture's working machinery on its capture thread: the screen
// read into a live buffer, the comparison with the previous frame in 32 x 32
// blocks, and the records (bitmap tiles, key frame, frame end, no change,
// cursor, custom event) delivered to the host. It also owns the sink queue,
// installs the Flarebox hook and opens the title log while it is open.
//
// One object lives as long as the capture; Open and Close run once per
// capture thread and again after each display change. Everything here runs
// on the capture thread.
class CScreenSurface
{
public:
    CScreenSurface(IScreenBackend& backend, CFrameCodec& codec, ISurfaceHost& host, CCustomEvents& events);
    ~CScreenSurface();
    CScreenSurface(const CScreenSurface&) = delete;
    CScreenSurface& operator=(const CScreenSurface&) = delete;

    // In this order: the screen and its layout, the screen saver ended,
    // buffers, the sink queue ("创建捕获窗口失败"), the output format and the
    // codec, the hook (its failure is no error), the frame timer, the title
    // log. False on failure, with "颜色格式错误" for a true-colour layout the
    // capture cannot read and no text for a palette display, a display that
    // cannot be opened or an unsupported colour depth; nothing stays open.
    bool Open(const SSurfaceSettings& settings);
    // Reverses Open; empties the cursor cache. Harmless when not open.
    void Close();
    bool IsOpen() const { return m_open; }

    // Reads rect (clipped to the screen) from the screen into the live buffer.
    bool ReadRect(const ScreenRect& rect);
    // Reads every rectangle of rects (clipped to the screen) as one batch;
    // false when any could not be read.
    bool ReadRects(std::span<const ScreenRect> rects);
    // Compares rect of the live buffer with the previous frame in 32 x 32
    // blocks from its top left (the left edge moved down to a multiple of 4
    // pixels at 8 bits a pixel, of 2 at 16). A block that differs is added
    // to sendRegion whole (clipped to rect's right and bottom), and its rows
    // from the first differing one down are copied to the previous frame.
    void CompareRect(CRegion& sendRegion, const ScreenRect& rect);

    // A key-frame record first when rect is the capture rectangle, then one
    // bitmap record per tile of rect that encodes; rectangles relative to the
    // capture rectangle.
    void SendRect(const ScreenRect& rect, std::uint32_t timeMs);
    // A cursor record of the current pointer shape at the pointer position
    // (x, y) in screen coordinates, with flags added (button bits, hidden).
    // Nothing when the shape cannot be read or made into a record.
    void SendCursor(std::uint32_t timeMs, int x, int y, std::uint16_t flags);
    void SendKeyFrame(std::uint32_t timeMs);
    void SendFrameEnd(std::uint32_t timeMs);
    void SendNoChange(std::uint32_t timeMs);
    // text is GB18030.
    void SendCustomEvent(std::uint32_t timeMs, std::uint32_t eventType, std::string_view text);

    // The foreground window, checked once a frame: a non-empty title that
    // differs from the last one (both cut to 255 GB18030 bytes) becomes a
    // custom-event record of type 0 and a title-log line. windowRect gets the
    // window's rectangle; false when there is no foreground window.
    bool CheckForeground(std::uint32_t timeMs, ScreenRect& windowRect);
    // Forgets the last title (a new capture thread starts with none).
    void ForgetTitle() { m_lastTitle.clear(); }

    // A rectangle the hook posted as drawn (wParam, lParam of the drawRect
    // message, X root coordinates) in screen coordinates.
    ScreenRect HookDrawRect(WPARAM wParam, LPARAM lParam) const;
    // The pointer the hook posted (the mouse message) in screen coordinates.
    SPointerState HookMouse(WPARAM wParam, LPARAM lParam) const;

    // The screen, (0, 0, width, height); empty while closed.
    ScreenRect ScreenRectangle() const;
    // The rectangle the records describe; the screen after Open.
    const ScreenRect& CaptureRect() const { return m_captureRect; }
    void SetCaptureRect(const ScreenRect& rect) { m_captureRect = rect; }

    CCaptureSink* Sink() { return m_sink.get(); }
    bool HookInstalled() const { return m_hookInstalled; }
    // Installing the hook failed once: never cleared for the life of the
    // surface (the capture then compares the whole rectangle every frame).
    bool HookFailed() const { return m_hookFailed; }

    const PixelFormat& LocalFormat() const { return m_screen.format; }
    int ColourDepth() const { return m_colourDepth; }
    std::span<const std::uint8_t> LiveBuffer() const { return m_live; }
    std::size_t RowBytes() const { return m_rowBytes; }

private:
    bool OpenScreen();
    bool AllocateBuffers();
    bool SettleOutputFormat(int requestedDepth);
    void InstallHook();
    void RemoveHook();
    RecordFrame Frame(std::uint32_t timeMs) const;
    void Deliver(std::vector<std::uint8_t> record);
    void SendTile(const ScreenRect& tile, std::uint32_t timeMs);
    // Marks the blocks of area whose part of row differs and that are not
    // marked yet (m_firstDifferentRow); returns how many it marked.
    std::size_t MarkDifferentBlocks(const ScreenRect& area, int row);

    IScreenBackend& m_backend;
    CFrameCodec& m_codec;
    ISurfaceHost& m_host;
    CCustomEvents& m_events;

    bool m_open = false;
    SSurfaceSettings m_settings;
    SScreenInfo m_screen;
    ScreenRect m_captureRect;
    int m_colourDepth = 0;
    std::size_t m_bytesPerPixel = 0;
    std::size_t m_rowBytes = 0;
    std::vector<std::uint8_t> m_live;
    std::vector<std::uint8_t> m_previous;
    std::vector<std::uint8_t> m_encodeBuffer; // only grows, up to one tile's bound + 1
    std::vector<int> m_firstDifferentRow;     // CompareRect: per block of a band, -1 while equal
    std::vector<ScreenRect> m_readBatch;      // ReadRects: the clipped rectangles
    CCursorCache m_cursors;
    std::unique_ptr<CCaptureSink> m_sink;
    bool m_hookInstalled = false;
    bool m_hookFailed = false;
    std::string m_lastTitle; // GB18030, at most 255 bytes
};
