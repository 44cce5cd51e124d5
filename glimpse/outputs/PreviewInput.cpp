#include "glimpse/outputs/PreviewInput.h"

#include "glimpse/core/ViewerMessage.h"
#include "glimpse/outputs/VirtualKeys.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::uint32_t UNICODE_KEYSYM_BASE = 0x01000000;

namespace vk = VirtualKey;

constexpr std::pair<std::uint8_t, std::uint16_t> VIRTUAL_KEY_KEYSYMS[] = {
    {vk::VK_BACK, 0xFF08},     {vk::VK_TAB, 0xFF09},       {vk::VK_CLEAR, 0xFF0B},    {vk::VK_RETURN, 0xFF0D},
    {vk::VK_LSHIFT, 0xFFE1},   {vk::VK_RSHIFT, 0xFFE2},    {vk::VK_SHIFT, 0xFFE1},    {vk::VK_LCONTROL, 0xFFE3},
    {vk::VK_RCONTROL, 0xFFE4}, {vk::VK_CONTROL, 0xFFE3},   {vk::VK_LMENU, 0xFFE9},    {vk::VK_RMENU, 0xFFEA},
    {vk::VK_MENU, 0xFFE9},     {vk::VK_PAUSE, 0xFF13},     {vk::VK_CAPITAL, 0xFFE5},  {vk::VK_ESCAPE, 0xFF1B},
    {vk::VK_SPACE, 0x20},      {vk::VK_PRIOR, 0xFF55},     {vk::VK_NEXT, 0xFF56},     {vk::VK_END, 0xFF57},
    {vk::VK_HOME, 0xFF50},     {vk::VK_LEFT, 0xFF51},      {vk::VK_UP, 0xFF52},       {vk::VK_RIGHT, 0xFF53},
    {vk::VK_DOWN, 0xFF54},     {vk::VK_SELECT, 0xFF60},    {vk::VK_SNAPSHOT, 0xFF61}, {vk::VK_EXECUTE, 0xFF62},
    {vk::VK_INSERT, 0xFF63},   {vk::VK_DELETE, 0xFFFF},    {vk::VK_HELP, 0xFF6A},     {vk::VK_MULTIPLY, 0xFFAA},
    {vk::VK_ADD, 0xFFAB},      {vk::VK_SEPARATOR, 0xFFAC}, {vk::VK_SUBTRACT, 0xFFAD}, {vk::VK_DECIMAL, 0xFFAE},
    {vk::VK_DIVIDE, 0xFFAF},   {vk::VK_NUMLOCK, 0xFF7F},   {vk::VK_SCROLL, 0xFF14},   {vk::VK_CANCEL, 0xFF6B},
};

std::optional<std::uint16_t> FromVirtualKey(UINT virtualKey)
{
    if (virtualKey >= vk::VK_NUMPAD0 && virtualKey <= vk::VK_NUMPAD0 + 9u)
        return static_cast<std::uint16_t>(0xFFB0 + (virtualKey - vk::VK_NUMPAD0));
    if (virtualKey >= vk::VK_F1 && virtualKey < vk::VK_F1 + 24u)
        return static_cast<std::uint16_t>(0xFFBE + (virtualKey - vk::VK_F1));
    for (const auto& [key, keysym] : VIRTUAL_KEY_KEYSYMS) {
        if (key == virtualKey)
            return keysym;
    }
    return std::nullopt;
}

bool IsPrintableLatin1(std::uint32_t code)
{
    return (code >= 0x20 && code <= 0x7E) || (code >= 0xA0 && code <= 0xFF);
}

std::uint16_t MapAxis(std::int32_t position, std::int32_t scroll, std::int32_t view, std::int32_t frame,
                      bool scaleToFit)
{
    std::int64_t mapped = static_cast<std::int64_t>(position) + scroll;
    if (scaleToFit)
        mapped = mapped * frame / view;
    return static_cast<std::uint16_t>(std::clamp<std::int64_t>(mapped, 0, frame - 1));
}

} // namespace

std::vector<std::vector<std::uint8_t>> CPreviewInput::PointerMessages(const SPreviewPointer& pointer,
                                                                      const SPreviewView& view)
{
    if (view.viewWidth <= 0 || view.viewHeight <= 0 || view.frameWidth <= 0 || view.frameHeight <= 0)
        return {};
    PointerEventFields fields;
    fields.buttons = static_cast<std::uint16_t>((pointer.left ? POINTER_BUTTON_LEFT : 0) |
                                                (pointer.middle ? POINTER_BUTTON_MIDDLE : 0) |
                                                (pointer.right ? POINTER_BUTTON_RIGHT : 0));
    if (pointer.wheelDelta > 0)
        fields.buttons |= POINTER_WHEEL_AWAY;
    else if (pointer.wheelDelta < 0)
        fields.buttons |= POINTER_WHEEL_TOWARD;
    fields.x = MapAxis(pointer.x, view.scrollX, view.viewWidth, view.frameWidth, view.scaleToFit);
    fields.y = MapAxis(pointer.y, view.scrollY, view.viewHeight, view.frameHeight, view.scaleToFit);
    std::vector<std::vector<std::uint8_t>> messages{MakePointerEvent(fields)};
    if (pointer.wheelDelta != 0)
        messages.push_back(MakePointerEvent({0, fields.x, fields.y}));
    return messages;
}

std::optional<std::uint16_t> CPreviewInput::Keysym(const SKeyInput& key)
{
    if (key.nativeKeysym != 0) {
        std::uint32_t keysym = key.nativeKeysym;
        if (keysym >= UNICODE_KEYSYM_BASE && keysym - UNICODE_KEYSYM_BASE < 0x100)
            keysym -= UNICODE_KEYSYM_BASE;
        if (keysym > 0xFFFF)
            return std::nullopt;
        return static_cast<std::uint16_t>(keysym);
    }
    if (const std::optional<std::uint16_t> keysym = FromVirtualKey(key.virtualKey))
        return keysym;
    if (!key.text.empty() && IsPrintableLatin1(key.text.front()))
        return static_cast<std::uint16_t>(key.text.front());
    return std::nullopt;
}

std::vector<std::uint8_t> CPreviewInput::KeyMessage(const SKeyInput& key)
{
    const std::optional<std::uint16_t> keysym = Keysym(key);
    if (!keysym)
        return {};
    return MakeKeyEvent(key.action == EKeyAction::Press, *keysym);
}
