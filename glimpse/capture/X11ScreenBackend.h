#pragma once

#include "glimpse/capture/IScreenBackend.h"

#include <cstdint>
#include <memory>
#include <string>

struct xcb_connection_t;
class CX11WindowName;

// How the X11 backend reads pixels.
enum class EScreenReadPath
{
    // MIT-SHM when the display offers it on a local connection, plain
    // GetImage otherwise.
    SharedMemoryFirst,
    GetImageOnly,
};

// The capture's screen on X11, on a connection of its own (never Qt's):
//
// - The screen is the primary monitor (the RandR primary output, else the
//   whole root window), taken as (0, 0, width, height); X root coordinates
//   are shifted by the monitor's origin.
// - The pixel layout comes from the root visual and the pixmap format of its
//   depth: true or direct colour at 32 or 16 bits a pixel use the visual's
//   masks; 24-bit pixmaps are expanded to 32 bits; a palette visual is
//   refused (EScreenOpen::Palette), any other layout or an MSB-first image
//   byte order too (EScreenOpen::UnknownLayout).
// - Reads go through one MIT-SHM segment of the screen's size (removed with
//   IPC_RMID as soon as the server has attached it, so it cannot outlive the
//   process) or, without MIT-SHM, on a remote display or when the attach
//   fails, through GetImage in strips. Rows are copied with the X stride, so
//   both paths give the same bytes.
// - Display changes are RandR screen changes, or ConfigureNotify of the root
//   window when the display has no RandR.
class CX11ScreenBackend final : public IScreenBackend
{
public:
    // display empty means $DISPLAY.
    explicit CX11ScreenBackend(EScreenReadPath path = EScreenReadPath::SharedMemoryFirst, std::string display = {});
    ~CX11ScreenBackend() override;
    CX11ScreenBackend(const CX11ScreenBackend&) = delete;
    CX11ScreenBackend& operator=(const CX11ScreenBackend&) = delete;

    EScreenOpen Open(SScreenInfo& info) override;
    void Close() override;
    void ResetScreenSaver() override;
    bool ReadRect(const ScreenRect& rect, std::span<std::uint8_t> screen) override;
    // Through shared memory, the rectangles go into the segment side by side
    // and are all asked for before the first answer is awaited.
    bool ReadRects(std::span<const ScreenRect> rects, std::span<std::uint8_t> screen) override;
    bool QueryPointer(SPointerState& pointer) override;
    bool GetCursorImage(SCursorImage& image) override;
    bool GetForegroundWindow(SForegroundWindow& window) override;
    bool GetWindowRect(std::uint32_t window, ScreenRect& rect) override;
    bool GetWindowUnderPointer(SPointedWindow& window) override;
    bool DescribeWindow(std::uint32_t window, SPointedWindow& described) override;
    int EventDescriptor() const override;
    bool TakeDisplayChange() override;

    // Whether reads go through shared memory (after Open).
    bool UsesSharedMemory() const { return m_shmAddress != nullptr; }
    // The primary monitor's origin in root coordinates (after Open).
    int OriginX() const { return m_originX; }
    int OriginY() const { return m_originY; }

private:
    EScreenOpen ReadLayout(SScreenInfo& info);
    void FindPrimaryMonitor();
    void AttachSharedMemory();
    void DetachSharedMemory();
    void WatchDisplayChanges();
    bool Readable(const ScreenRect& rect, std::span<const std::uint8_t> screen) const;
    bool ReadThroughSharedMemory(const ScreenRect& rect, std::span<std::uint8_t> screen);
    bool ReadThroughGetImage(const ScreenRect& rect, std::span<std::uint8_t> screen);
    // Copies rows of X image data (rows xStride apart) into the screen buffer
    // at rect's position.
    void CopyRows(const std::uint8_t* data, std::size_t xStride, const ScreenRect& rect, int rows,
                  std::span<std::uint8_t> screen) const;
    std::size_t XStride(int width) const;
    std::uint32_t ActiveWindow();
    std::uint32_t TopLevelOf(std::uint32_t window);
    bool WindowRect(std::uint32_t window, ScreenRect& rect);
    bool HasWmState(std::uint32_t window);
    std::string ClassNameOf(std::uint32_t window);
    std::uint32_t Atom(const char* name);

    const EScreenReadPath m_path;
    const std::string m_display;
    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_root = 0;
    int m_rootWidth = 0;
    int m_rootHeight = 0;
    int m_originX = 0;
    int m_originY = 0;
    int m_width = 0;
    int m_height = 0;
    int m_xBitsPerPixel = 0; // bits a pixel in X images: 16, 24 or 32
    int m_scanlinePad = 32;  // bits a row of an X image is padded to
    int m_bytesPerPixel = 0; // in the screen buffer: 2 or 4
    std::uint8_t m_randrEventBase = 0;
    bool m_haveRandr = false;
    bool m_haveXfixes = false;
    std::uint32_t m_shmSegment = 0;
    void* m_shmAddress = nullptr;
    std::size_t m_shmSize = 0;
    std::uint32_t m_activeWindowAtom = 0;
    std::uint32_t m_frameExtentsAtom = 0;
    std::uint32_t m_wmStateAtom = 0;
    std::unique_ptr<CX11WindowName> m_windowName;
};
