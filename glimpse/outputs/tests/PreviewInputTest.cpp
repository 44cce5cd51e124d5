// The preview's remote input as pure functions: window points onto the
// frame, buttons and wheel, and the keysyms keys send.
#include "glimpse/outputs/PreviewInput.h"

#include "glimpse/core/ViewerMessage.h"

#include "glimpse/outputs/VirtualKeys.h"

#include <gtest/gtest.h>

namespace {

PointerEventFields Fields(const std::vector<std::uint8_t>& message)
{
    return ViewerMessage{static_cast<std::uint16_t>(ClientMessageType::PointerEvent), message}.Pointer();
}

TEST(PreviewInputTest, PointerMapsOntoTheFrame)
{
    const SPreviewView halfSize{true, 0, 0, 512, 384, 1024, 768};
    const SPreviewView oneToOne{false, 30, 40, 400, 300, 1024, 768};
    struct Case
    {
        const char* name;
        SPreviewPointer pointer;
        SPreviewView view;
        std::vector<PointerEventFields> expected;
    };
    const Case cases[] = {
        {"left click on a half-size view", {100, 50, true}, halfSize, {{POINTER_BUTTON_LEFT, 200, 100}}},
        {"middle and right",
         {1, 1, false, true, true},
         halfSize,
         {{POINTER_BUTTON_MIDDLE | POINTER_BUTTON_RIGHT, 2, 2}}},
        {"wheel away, then no buttons",
         {10, 10, false, false, false, 120},
         halfSize,
         {{POINTER_WHEEL_AWAY, 20, 20}, {0, 20, 20}}},
        {"wheel toward, then no buttons",
         {10, 10, false, false, false, -120},
         halfSize,
         {{POINTER_WHEEL_TOWARD, 20, 20}, {0, 20, 20}}},
        {"1:1 adds the scroll offsets", {5, 6}, oneToOne, {{0, 35, 46}}},
        {"points outside are clamped to the frame", {-50, 5000}, halfSize, {{0, 0, 767}}},
        {"a view of zero size maps nothing", {5, 5, true}, SPreviewView{true, 0, 0, 0, 300, 1024, 768}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto messages = CPreviewInput::PointerMessages(c.pointer, c.view);
        ASSERT_EQ(messages.size(), c.expected.size());
        for (std::size_t i = 0; i < messages.size(); ++i)
            EXPECT_EQ(Fields(messages[i]), c.expected[i]);
    }
}

TEST(PreviewInputTest, KeysymsOfKeys)
{
    auto key = [](UINT virtualKey, std::uint32_t native, std::u32string text = {}) {
        SKeyInput input;
        input.virtualKey = virtualKey;
        input.nativeKeysym = native;
        input.text = std::move(text);
        return input;
    };
    struct Case
    {
        const char* name;
        SKeyInput key;
        std::optional<std::uint16_t> expected;
    };
    const Case cases[] = {
        {"keypad Enter from the X server", key(VirtualKey::VK_RETURN, 0xFF8D), 0xFF8D},
        {"main Return", key(VirtualKey::VK_RETURN, 0xFF0D), 0xFF0D},
        {"dead acute", key(0, 0xFE51), 0xFE51},
        {"Latin-1 letter", key('E', 0xE9, U"\u00e9"), 0xE9},
        {"Unicode keysym below 0x100", key(0, 0x010000E9), 0xE9},
        {"Unicode keysym above", key(0, 0x010020AC), std::nullopt},
        {"no native keysym: the table", key(VirtualKey::VK_F1 + 23, 0), 0xFFD5},
        {"no native keysym: the text", key('A', 0, U"a"), 'a'},
        {"no native keysym and no printable text", key('A', 0, U"\u0001"), std::nullopt},
        {"no native keysym and text beyond Latin-1", key(0, 0, U"\u20ac"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CPreviewInput::Keysym(c.key), c.expected);
    }

    SKeyInput release = key(VirtualKey::VK_RETURN, 0xFF8D);
    release.action = EKeyAction::Release;
    const std::vector<std::uint8_t> message = CPreviewInput::KeyMessage(release);
    const KeyEventFields fields = ViewerMessage{2, message}.Key();
    EXPECT_FALSE(fields.down);
    EXPECT_EQ(fields.keysym, 0xFF8D);
    EXPECT_TRUE(CPreviewInput::KeyMessage(key(0, 0x010020AC)).empty());
}

} // namespace
