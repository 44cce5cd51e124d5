#include "glimpse/outputs/Displayer.h"

#include "glimpse/core/GlimpseMessages.h"
#include "glimpse/core/GlimpseOwner.h"
#include "glimpse/core/LittleEndian.h"
#include "glimpse/core/RecordView.h"
#include "glimpse/core/StreamBuffer.h"
#include "glimpse/outputs/DisplayerLayout.h"
#include "glimpse/outputs/TCPSource.h"

#include "framework/com/ComRuntime.h"
#include "framework/gfx/Bitmap.h"
#include "framework/gfx/DC.h"
#include "framework/gfx/Font.h"
#include "framework/system/Path.h"
#include "framework/window/InputRouter.h"

#include <zlib.h>

#include <algorithm>

namespace {

constexpr const char* WINDOW_FAILED = "创建显示窗口失败";
constexpr const char* DISPLAY_FAILED = "创建显示失败";
// A palette display (8 bits a pixel or fewer) cannot show the stream.
constexpr int LOWEST_DEPTH = 9;
constexpr const char* WINDOW_CAPTION = "预览窗口";
constexpr const char* WAITING_TEXT = "请耐心等候.......";
constexpr std::uint32_t WAITING_COLOUR = 0xFF396DA5; // RGB(0x39, 0x6D, 0xA5)
constexpr COLORREF WAITING_TEXT_COLOUR = RGB(0x00, 0x00, 0x40);
constexpr UINT PREVIEW_CHILD_ID = 1;
constexpr std::uint32_t BITMAP_FLAG_HELD = 0x2;
constexpr std::uint32_t CURSOR_TRANSPARENT_AND = 0x00FFFFFF;
// Pictures 2 to 5, in the order of CDisplayer::m_pictures.
constexpr const char* PICTURE_FILES[4] = {"scale_fit.png", "scale_actual.png", "aspect_free.png", "aspect_keep.png"};

// The pictures lie in images/Glimpse beside the library that holds this code.
std::string PictureFolder()
{
    const std::string module = CComRuntime::ModulePathOf(reinterpret_cast<const void*>(&PictureFolder));
    const std::string folder = CPath::Parent(module);
    return CPath::Join(folder.empty() ? "." : folder, "images", "Glimpse");
}

} // namespace

CDisplayer::CDisplayer(bool attached, CWnd* controlWindow, std::string pictureFolder)
    : m_attached(attached), m_controlWindow(controlWindow),
      m_pictureFolder(pictureFolder.empty() ? PictureFolder() : std::move(pictureFolder))
{
    m_kind = RENDER_KIND_DISPLAYER;
}

CDisplayer::~CDisplayer()
{
    Close();
}

int CDisplayer::Init()
{
    if (m_running.load() != 0)
        return 1;
    {
        std::lock_guard lock(m_frameLock);
        m_frameWidth = WAITING_WIDTH;
        m_frameHeight = WAITING_HEIGHT;
        m_frame.assign(static_cast<std::size_t>(WAITING_WIDTH) * WAITING_HEIGHT, WAITING_COLOUR);
        m_waiting = true;
    }
    if (!CreateWindowFor()) {
        SetLastError(WINDOW_FAILED);
        return 0;
    }
    if (CClientDC(m_window.get()).GetDeviceCaps(BITSPIXEL) < LOWEST_DEPTH || !CreateButtons()) {
        Close();
        SetLastError(DISPLAY_FAILED);
        return 0;
    }
    m_running.store(1);
    if (m_attached)
        Layout();
    else
        Place();
    return 1;
}

bool CDisplayer::CreateWindowFor()
{
    auto window = std::make_unique<CDisplayerWnd>(*this);
    BOOL created = FALSE;
    if (m_attached) {
        if (m_controlWindow == nullptr || m_controlWindow->GetSafeHwnd() == nullptr)
            return false;
        CRect client;
        m_controlWindow->GetClientRect(&client);
        created = window->Create("", WS_CHILD | WS_VISIBLE, client, m_controlWindow, PREVIEW_CHILD_ID);
    } else {
        created = window->Create(WINDOW_CAPTION, WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                 CRect(0, 0, WAITING_WIDTH, WAITING_HEIGHT), nullptr);
    }
    if (!created)
        return false;
    window->UseStandardScrollBars();
    m_window = std::move(window);
    m_hwnd.store(m_window->GetSafeHwnd());
    return true;
}

bool CDisplayer::CreateButtons()
{
    for (std::size_t i = 0; i < std::size(m_pictures); ++i)
        m_pictures[i].Load(CPath::Join(m_pictureFolder, PICTURE_FILES[i]));
    constexpr DWORD style = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;
    if (!m_modeButton.Create("", style, CRect(0, 0, BUTTON_SIZE, BUTTON_SIZE), m_window.get(), ID_CHANGE_MODE) ||
        !m_aspectButton.Create("", style, CRect(BUTTON_SIZE + 1, 0, 2 * BUTTON_SIZE + 1, BUTTON_SIZE), m_window.get(),
                               ID_CHANGE_ASPECT))
        return false;
    // The buttons work without their tips: a tip that cannot be made is no failure.
    if (m_toolTip.Create()) {
        m_toolTip.AddTool(m_modeButton, MODE_TIP);
        m_toolTip.AddTool(m_aspectButton, ASPECT_TIP);
    }
    return true;
}

void CDisplayer::Close()
{
    m_running.store(0);
    m_hwnd.store(nullptr);
    if (m_toolTip.GetSafeHwnd() != nullptr)
        m_toolTip.DestroyWindow();
    for (CButton* button : {&m_modeButton, &m_aspectButton}) {
        if (button->GetSafeHwnd() != nullptr)
            button->DestroyWindow();
    }
    if (m_window) {
        if (m_window->GetSafeHwnd() != nullptr)
            m_window->DestroyWindow();
        m_window.reset();
    }
    std::deque<CStreamBufferRef> held;
    {
        std::lock_guard lock(m_heldLock);
        held.swap(m_held);
    }
    held.clear(); // released under neither lock
    std::lock_guard lock(m_cursorLock);
    m_cursors.clear();
    m_cursorOrder.clear();
    m_cursorShown = false;
}

HWND CDisplayer::DisplayerWindow() const
{
    return m_hwnd.load();
}

CSize CDisplayer::FrameSize() const
{
    std::lock_guard lock(m_frameLock);
    return CSize(m_frameWidth, m_frameHeight);
}

std::size_t CDisplayer::CachedCursorCount() const
{
    std::lock_guard lock(m_cursorLock);
    return m_cursors.size();
}

std::uint64_t CDisplayer::RefusedRecords() const
{
    return m_refused.load();
}

void CDisplayer::PostToWindow(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (HWND hwnd = m_hwnd.load())
        ::PostMessage(hwnd, message, wParam, lParam);
}

// -- The producing thread -----------------------------------------------------

int CDisplayer::Receive(CStreamBuffer* holder)
{
    if (m_running.load() == 0 || holder == nullptr)
        return 0;
    const std::shared_ptr<const CRecordBlock> block = holder->Record();
    const CRecordView view(block->Bytes());
    if (!view.IsValid()) {
        ++m_refused;
        return 0;
    }
    const StreamRecordHeader& header = view.Header();
    const int width = header.frameWidth;
    const int height = header.frameHeight;
    if (width > MAX_FRAME_SIDE || height > MAX_FRAME_SIDE) {
        ++m_refused;
        return 0;
    }
    if (width > 0 && height > 0)
        ResizeFrame(width, height);
    switch (static_cast<StreamRecordType>(view.Type())) {
    case StreamRecordType::Bitmap:
        if ((header.flags & BITMAP_FLAG_HELD) != 0)
            HoldRecord(holder);
        else
            DecodeBitmap(view.Bytes());
        break;
    case StreamRecordType::Cursor:
        UpdateCursor(view.Bytes());
        break;
    default:
        break;
    }
    return 0;
}

void CDisplayer::ResizeFrame(int width, int height)
{
    {
        std::lock_guard lock(m_frameLock);
        if (width == m_frameWidth && height == m_frameHeight)
            return;
        m_frameWidth = width;
        m_frameHeight = height;
        m_frame.assign(static_cast<std::size_t>(width) * height, 0xFF000000);
        m_waiting = false;
    }
    if (m_attached) {
        PostToWindow(WM_SIZE, 0, 0);
        if (IGlimpseOwner* owner = GetOwner())
            owner->PostToControl(WM_GLIMPSE_DISPLAYSIZE, static_cast<std::uintptr_t>(width), height, nullptr);
    } else {
        PostToWindow(WM_DISPLAYER_PLACE);
    }
}

void CDisplayer::DecodeBitmap(std::span<const std::uint8_t> record)
{
    bool decoded = false;
    {
        std::lock_guard lock(m_frameLock);
        m_waiting = false;
        decoded = m_codec.DecodeRectToImage(record, {m_frame.data(), m_frameWidth, m_frameHeight, m_frameWidth});
    }
    if (decoded)
        PostToWindow(WM_DISPLAYER_REPAINT);
    else
        ++m_refused;
}

void CDisplayer::HoldRecord(CStreamBuffer* holder)
{
    CStreamBufferRef dropped; // declared before the lock: released after it
    std::lock_guard lock(m_heldLock);
    m_held.push_back(CStreamBufferRef::Share(holder));
    if (m_held.size() > MAX_HELD_RECORDS) {
        dropped = std::move(m_held.front());
        m_held.pop_front();
    }
}

void CDisplayer::UpdateCursor(std::span<const std::uint8_t> record)
{
    const std::optional<CursorRecordFields> cursor = CRecordView(record).Cursor();
    if (!cursor)
        return;
    const CursorShape& shape = cursor->shape;
    std::lock_guard lock(m_cursorLock);
    m_cursorX = shape.x;
    m_cursorY = shape.y;
    if ((shape.flags & CURSOR_FLAG_HIDDEN) != 0) {
        m_cursorShown = false;
        PostToWindow(WM_DISPLAYER_REPAINT);
        return;
    }
    if (m_cursors.find(shape.cursorId) == m_cursors.end()) {
        const int width = shape.width;
        const int height = shape.height;
        const std::size_t pixels = static_cast<std::size_t>(width) * height;
        std::vector<std::uint8_t> values(8 * pixels);
        uLongf inflated = static_cast<uLongf>(values.size());
        if (width <= 0 || height <= 0 || width > MAX_CURSOR_SIDE || height > MAX_CURSOR_SIDE ||
            uncompress(values.data(), &inflated, cursor->compressedImage.data(),
                       static_cast<uLong>(cursor->compressedImage.size())) != Z_OK ||
            inflated != values.size()) {
            m_cursorShown = false;
            ++m_refused;
            PostToWindow(WM_DISPLAYER_REPAINT);
            return;
        }
        SCursorIcon icon{width, height, std::vector<std::uint8_t>(4 * pixels, 0)};
        for (std::size_t i = 0; i < pixels; ++i) {
            if ((ReadLe32(values.data(), 4 * i) & CURSOR_TRANSPARENT_AND) != 0)
                continue;
            const std::uint32_t colour = ReadLe32(values.data(), 4 * (pixels + i)); // 0x00BBGGRR
            icon.bgra[4 * i] = static_cast<std::uint8_t>(colour >> 16);
            icon.bgra[4 * i + 1] = static_cast<std::uint8_t>(colour >> 8);
            icon.bgra[4 * i + 2] = static_cast<std::uint8_t>(colour);
            icon.bgra[4 * i + 3] = 0xFF;
        }
        m_cursors[shape.cursorId] = std::move(icon);
        m_cursorOrder.push_back(shape.cursorId);
        if (m_cursorOrder.size() > MAX_CACHED_CURSORS) {
            m_cursors.erase(m_cursorOrder.front());
            m_cursorOrder.pop_front();
        }
    }
    m_cursorShown = true;
    m_cursorId = shape.cursorId;
    PostToWindow(WM_DISPLAYER_REPAINT);
}

// -- The GUI thread -------------------------------------------------------------

void CDisplayer::SetScaleToFit(bool scale)
{
    m_scaleToFit = scale;
    Layout();
}

void CDisplayer::SetKeepAspect(bool keep)
{
    m_keepAspect = keep;
    Layout();
}

void CDisplayer::Layout()
{
    if (!m_window || m_window->GetSafeHwnd() == nullptr || m_inLayout)
        return;
    // Showing or hiding a scroll bar sends WM_SIZE again: this pass sees it through.
    m_inLayout = true;
    if (m_attached && m_controlWindow != nullptr && m_controlWindow->GetSafeHwnd() != nullptr) {
        CRect control;
        m_controlWindow->GetClientRect(&control);
        CRect own;
        m_window->GetWindowRect(&own);
        if (own.Width() != control.Width() || own.Height() != control.Height())
            m_window->MoveWindow(control, TRUE);
    }
    const CSize frame = FrameSize();
    UpdateScrollBars(frame);
    CRect client;
    m_window->GetClientRect(&client);
    m_view = CDisplayerLayout::ViewRect(m_attached, client, frame.cx, frame.cy, m_keepAspect);
    if (!m_scaleToFit) {
        // The pages are the visible part of the frame. A view narrowed to the
        // frame's aspect may need a bar the window did not: then the client
        // area changes once more.
        SetScrollBar(SB_HORZ, frame.cx, m_view.Width());
        SetScrollBar(SB_VERT, frame.cy, m_view.Height());
        CRect settled;
        m_window->GetClientRect(&settled);
        if (settled != client) {
            m_view = CDisplayerLayout::ViewRect(m_attached, settled, frame.cx, frame.cy, m_keepAspect);
            SetScrollBar(SB_HORZ, frame.cx, m_view.Width());
            SetScrollBar(SB_VERT, frame.cy, m_view.Height());
        }
    }
    m_window->Invalidate(FALSE);
    m_inLayout = false;
}

void CDisplayer::UpdateScrollBars(const CSize& frame)
{
    CRect window;
    m_window->GetWindowRect(&window);
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    bool horizontal = false;
    bool vertical = false;
    if (!m_scaleToFit) {
        // One bar takes room from the other direction: settle both.
        for (int pass = 0; pass < 2; ++pass) {
            horizontal = frame.cx > window.Width() - (vertical ? bar : 0);
            vertical = frame.cy > window.Height() - (horizontal ? bar : 0);
        }
    }
    SetScrollBar(SB_HORZ, horizontal ? frame.cx : 0, window.Width() - (vertical ? bar : 0));
    SetScrollBar(SB_VERT, vertical ? frame.cy : 0, window.Height() - (horizontal ? bar : 0));
}

void CDisplayer::SetScrollBar(int bar, int range, int page)
{
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    info.nMax = std::max(0, range - 1);
    info.nPage = static_cast<UINT>(std::clamp(page, 0, std::max(range, 0)));
    m_window->SetScrollInfo(bar, &info, TRUE);
}

CPoint CDisplayer::ScrollPosition() const
{
    if (m_scaleToFit || !m_window || m_window->GetSafeHwnd() == nullptr)
        return CPoint(0, 0);
    return CPoint(m_window->GetScrollPos(SB_HORZ), m_window->GetScrollPos(SB_VERT));
}

void CDisplayer::OnScroll(int bar, int code)
{
    SCROLLINFO info;
    if (!m_window->GetScrollInfo(bar, &info))
        return;
    const int page = static_cast<int>(info.nPage);
    const int highest = std::max(0, info.nMax + 1 - page);
    int position = info.nPos;
    switch (code) {
    case SB_LINEUP:
        position -= SCROLL_LINE_PX;
        break;
    case SB_LINEDOWN:
        position += SCROLL_LINE_PX;
        break;
    case SB_PAGEUP:
        position -= page / 4;
        break;
    case SB_PAGEDOWN:
        position += page / 4;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        position = info.nTrackPos;
        break;
    case SB_TOP:
        position = 0;
        break;
    case SB_BOTTOM:
        position = highest;
        break;
    default:
        return;
    }
    position = std::clamp(position, 0, highest);
    if (position == info.nPos)
        return;
    m_window->SetScrollPos(bar, position);
    m_window->Invalidate(FALSE);
}

void CDisplayer::OnSizing(WPARAM edge, RECT* rect)
{
    if (m_attached || rect == nullptr)
        return;
    const CSize frame = FrameSize();
    CDisplayerLayout::CapSizing(edge, *rect, frame.cx, frame.cy);
}

void CDisplayer::OnCommand(UINT id)
{
    if (id == ID_CHANGE_MODE)
        m_scaleToFit = !m_scaleToFit;
    else if (id == ID_CHANGE_ASPECT)
        m_keepAspect = !m_keepAspect;
    else
        return;
    m_window->PostMessage(WM_SIZE, 0, 0);
    m_modeButton.Invalidate(FALSE);
    m_aspectButton.Invalidate(FALSE);
}

const CImage& CDisplayer::ButtonPicture(UINT id) const
{
    if (id == ID_CHANGE_MODE)
        return m_pictures[m_scaleToFit ? 0 : 1];
    return m_pictures[m_keepAspect ? 3 : 2];
}

void CDisplayer::DrawButton(const DRAWITEMSTRUCT& item)
{
    if (item.hDC == nullptr)
        return;
    const CRect box(item.rcItem);
    const CImage& picture = ButtonPicture(item.CtlID);
    if (picture.IsNull()) {
        item.hDC->FillSolidRect(box, RGB(0xC0, 0xC0, 0xC0));
        return;
    }
    CRect target = box;
    if (item.itemState & ODS_SELECTED)
        target.OffsetRect(1, 1);
    item.hDC->DrawImage(picture, target);
}

void CDisplayer::Place()
{
    if (!m_window || m_window->GetSafeHwnd() == nullptr)
        return;
    const CSize frame = FrameSize();
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const int width = screenWidth > 0 ? std::min(frame.cx, screenWidth) : frame.cx;
    const int height = screenHeight > 0 ? std::min(frame.cy, screenHeight) : frame.cy;
    const int left = std::max(0, (screenWidth - width) / 2);
    const int top = std::max(0, (screenHeight - height) / 2);
    m_window->MoveWindow(left, top, width, height, TRUE);
    m_window->ShowWindow(SW_SHOW);
    Layout();
}

void CDisplayer::Paint(CDC& dc)
{
    CRect client;
    m_window->GetClientRect(&client);
    dc.FillSolidRect(client, RGB(0, 0, 0));
    CBitmap picture;
    int frameWidth = 0;
    int frameHeight = 0;
    bool waiting = false;
    {
        std::lock_guard lock(m_frameLock);
        frameWidth = m_frameWidth;
        frameHeight = m_frameHeight;
        waiting = m_waiting;
        picture.CreateFromRgb32(reinterpret_cast<const std::uint8_t*>(m_frame.data()), frameWidth, frameHeight,
                                frameWidth * 4);
    }
    const CRect view = m_view;
    if (view.Width() <= 0 || view.Height() <= 0 || !picture.IsCreated())
        return;
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    memory.SelectObject(&picture);
    const CPoint scroll = ScrollPosition();
    if (m_scaleToFit)
        dc.StretchBlt(view.left, view.top, view.Width(), view.Height(), &memory, 0, 0, frameWidth, frameHeight);
    else
        dc.BitBlt(view.left, view.top, std::min(view.Width(), frameWidth - scroll.x),
                  std::min(view.Height(), frameHeight - scroll.y), &memory, scroll.x, scroll.y);
    if (waiting) {
        CFont font;
        font.CreatePixelFont(std::max(12, view.Height() / 24), "SimSun");
        const CFont* old = dc.SelectObject(&font);
        dc.SetTextColor(WAITING_TEXT_COLOUR);
        dc.SetBkMode(TRANSPARENT);
        CRect text = view;
        dc.DrawText(WAITING_TEXT, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        dc.SelectObject(old);
        return;
    }
    PaintCursor(dc, view, frameWidth, frameHeight);
}

void CDisplayer::PaintCursor(CDC& dc, const CRect& view, int frameWidth, int frameHeight)
{
    CBitmap icon;
    int x = 0;
    int y = 0;
    {
        std::lock_guard lock(m_cursorLock);
        const auto found = m_cursors.find(m_cursorId);
        if (!m_cursorShown || found == m_cursors.end())
            return;
        const SCursorIcon& cursor = found->second;
        if (!icon.CreateBitmap(cursor.width, cursor.height))
            return;
        for (int row = 0; row < cursor.height; ++row)
            std::copy_n(cursor.bgra.begin() + static_cast<std::ptrdiff_t>(row) * cursor.width * 4, cursor.width * 4,
                        icon.Bits() + static_cast<std::ptrdiff_t>(row) * icon.BytesPerLine());
        x = m_cursorX;
        y = m_cursorY;
    }
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    memory.SelectObject(&icon);
    int width = icon.Width();
    int height = icon.Height();
    if (m_scaleToFit) {
        x = static_cast<int>(static_cast<std::int64_t>(x) * view.Width() / frameWidth);
        y = static_cast<int>(static_cast<std::int64_t>(y) * view.Height() / frameHeight);
        width = std::max(1, static_cast<int>(static_cast<std::int64_t>(width) * view.Width() / frameWidth));
        height = std::max(1, static_cast<int>(static_cast<std::int64_t>(height) * view.Height() / frameHeight));
    } else {
        const CPoint scroll = ScrollPosition();
        x -= scroll.x;
        y -= scroll.y;
    }
    dc.AlphaBlend(view.left + x, view.top + y, width, height, &memory, 0, 0, icon.Width(), icon.Height(), 255);
}

SPreviewView CDisplayer::PreviewView() const
{
    const CSize frame = FrameSize();
    const CPoint scroll = ScrollPosition();
    return SPreviewView{m_scaleToFit, scroll.x, scroll.y, m_view.Width(), m_view.Height(), frame.cx, frame.cy};
}

void CDisplayer::SendToSource(const std::vector<std::uint8_t>& message)
{
    if (auto* source = dynamic_cast<CTCPSource*>(GetSource()))
        source->SendMessage(message);
}

void CDisplayer::OnMouse(UINT message, WPARAM wParam, LPARAM lParam)
{
    m_window->SetFocus();
    CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    int wheel = 0;
    if (message == WM_MOUSEWHEEL) {
        // The wheel carries screen coordinates.
        if (WindowFromPoint(point) != m_window->GetSafeHwnd())
            return;
        m_window->ScreenToClient(&point);
        wheel = GET_WHEEL_DELTA_WPARAM(wParam);
    }
    point.x -= m_view.left;
    point.y -= m_view.top;
    if (message == WM_MOUSEWHEEL &&
        (point.x < 0 || point.y < 0 || point.x >= m_view.Width() || point.y >= m_view.Height()))
        return;
    const SPreviewPointer pointer{
        point.x, point.y, (wParam & MK_LBUTTON) != 0, (wParam & MK_MBUTTON) != 0, (wParam & MK_RBUTTON) != 0, wheel};
    for (const std::vector<std::uint8_t>& event : CPreviewInput::PointerMessages(pointer, PreviewView()))
        SendToSource(event);
}

void CDisplayer::OnKey()
{
    m_window->SetFocus();
    if (const SKeyInput* key = CInputRouter::Instance().CurrentKey()) {
        const std::vector<std::uint8_t> event = CPreviewInput::KeyMessage(*key);
        if (!event.empty())
            SendToSource(event);
    }
}
