#include "glimpse/outputs/PointerInjector.h"

#include "glimpse/outputs/InputInjector.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::uint8_t WHEEL_AWAY_BUTTON = 4;
constexpr std::uint8_t WHEEL_TOWARD_BUTTON = 5;

// The physical button that gives logical; logical itself when the mapping
// names none.
std::uint8_t PhysicalButton(const std::vector<std::uint8_t>& mapping, std::uint8_t logical)
{
    const auto found = std::find(mapping.begin(), mapping.end(), logical);
    return found != mapping.end() ? static_cast<std::uint8_t>(found - mapping.begin() + 1) : logical;
}

} // namespace

void CPointerInjector::Apply(IInputInjector& input, const PointerEventFields& message, const ScreenRect& capture)
{
    if (capture.IsEmpty())
        return;
    if (message.x != m_last.x || message.y != m_last.y) {
        const std::int32_t x = std::min(capture.left + message.x, capture.right - 1);
        const std::int32_t y = std::min(capture.top + message.y, capture.bottom - 1);
        input.MovePointer(x, y);
    }

    const std::uint16_t changed = message.buttons ^ m_last.buttons;
    const std::uint16_t wheel = message.buttons & (POINTER_WHEEL_AWAY | POINTER_WHEEL_TOWARD);
    if ((changed & (POINTER_BUTTON_LEFT | POINTER_BUTTON_MIDDLE | POINTER_BUTTON_RIGHT)) != 0 || wheel != 0) {
        const std::vector<std::uint8_t> mapping = input.PointerMapping();
        const std::pair<std::uint16_t, std::uint8_t> buttons[] = {
            {POINTER_BUTTON_LEFT, 1}, {POINTER_BUTTON_MIDDLE, 2}, {POINTER_BUTTON_RIGHT, 3}};
        for (const auto& [bit, logical] : buttons) {
            if ((changed & bit) != 0)
                input.PointerButton(PhysicalButton(mapping, logical), (message.buttons & bit) != 0);
        }
        if (wheel != 0) {
            const std::uint8_t logical = (wheel & POINTER_WHEEL_TOWARD) != 0 ? WHEEL_TOWARD_BUTTON : WHEEL_AWAY_BUTTON;
            const std::uint8_t physical = PhysicalButton(mapping, logical);
            input.PointerButton(physical, true);
            input.PointerButton(physical, false);
        }
    }
    m_last = message;
}
