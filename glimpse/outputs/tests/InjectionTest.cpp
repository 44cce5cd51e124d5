// Remote key and pointer injection, written down by a recording injector:
// the key sequences around characters and table keys, and the mapping of
// pointer messages onto the capture rectangle and the server's buttons.
#include "glimpse/outputs/ControlPassword.h"
#include "glimpse/outputs/GrantLimiter.h"
#include "glimpse/outputs/KeyInjector.h"
#include "glimpse/outputs/PointerInjector.h"
#include "glimpse/outputs/tests/RecordingInjector.h"

#include "glimpse/core/tests/support/FakeClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace VirtualKey;

namespace {

using Events = std::vector<std::string>;

struct KeyCase
{
    const char* name;
    std::vector<std::uint8_t> held;
    std::uint32_t keysym;
    bool down;
    Events expected;
};

TEST(KeyInjectionTest, SequencesOfCharactersAndTableKeys)
{
    const KeyCase cases[] = {
        {"capital A presses Shift around it", {}, 0x41, true, {"key 0x10 down", "key 0x41 down", "key 0x10 up"}},
        {"a release sends only the key", {}, 0x41, false, {"key 0x41 up"}},
        {"small a releases a held left Shift and presses it again",
         {VK_LSHIFT},
         0x61,
         true,
         {"key 0xA0 up", "key 0x41 down", "key 0xA0 down"}},
        {"both Shifts held: right comes back first",
         {VK_LSHIFT, VK_RSHIFT},
         0x31,
         true,
         {"key 0xA0 up", "key 0xA1 up", "key 0x31 down", "key 0xA1 down", "key 0xA0 down"}},
        {"a held Shift is used as it is", {VK_LSHIFT}, 0x21, true, {"key 0x31 down"}},
        {"Up is the extended arrow", {}, 0xFF52, true, {"key 0x26 ext down"}},
        {"KP_Up is the keypad arrow", {}, 0xFF97, true, {"key 0x26 down"}},
        {"Control_R is the extended Control", {}, 0xFFE4, false, {"key 0x11 ext up"}},
        {"KP_Enter is the extended Return", {}, 0xFF8D, true, {"key 0x0D ext down"}},
        {"F24", {}, 0xFFD5, true, {"key 0x87 down"}},
        {"Ctrl+Alt+Delete press is dropped", {VK_CONTROL, VK_MENU}, 0xFFFF, true, {}},
        {"Ctrl+Alt+Delete release still goes", {VK_CONTROL, VK_MENU}, 0xFFFF, false, {"key 0x2E ext up"}},
        {"Delete alone", {VK_CONTROL}, 0xFFFF, true, {"key 0x2E ext down"}},
        {"a keysym neither Latin-1 nor in the table", {}, 0x20AC, true, {}},
        {"a character the layout cannot type", {}, 0xE9, true, {}},
        {"control characters are not typed", {}, 0x0A, true, {}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordingInjector input;
        for (std::uint8_t key : c.held)
            input.Hold(key);
        CKeyInjector(input).InjectKeyEvent(c.keysym, c.down);
        EXPECT_EQ(input.Events(), c.expected);
    }
}

TEST(KeyInjectionTest, AltGrCharacterGetsCtrlAltUndoneInOrder)
{
    CRecordingInjector input;
    input.SetLayout(0xE9, KEYSCAN_CTRL | KEYSCAN_ALT | 'E'); // é on the third level
    CKeyInjector(input).InjectKeyEvent(0xE9, true);
    EXPECT_EQ(input.Events(),
              (Events{"key 0x11 down", "key 0x12 down", "key 0x45 down", "key 0x12 up", "key 0x11 up"}));
}

TEST(KeyInjectionTest, TableRoundTripsForTheBackend)
{
    // The X backend turns virtual keys back into keysyms through the table.
    const std::pair<KeysymKey, std::uint32_t> cases[] = {
        {{VK_UP, true}, 0xFF52},           {{VK_UP, false}, 0xFF97},     {{VK_RETURN, true}, 0xFF8D},
        {{VK_RETURN, false}, 0xFF0D},      {{VK_CONTROL, true}, 0xFFE4}, {{0x70, false}, 0xFFBE},
        {{VK_NUMPAD0 + 7, false}, 0xFFB7}, {{VK_DELETE, true}, 0xFFFF},  {{VK_DELETE, false}, 0xFF9F},
    };
    for (const auto& [key, keysym] : cases) {
        EXPECT_EQ(CKeyInjector::KeysymOf(key), keysym) << int(key.virtualKey);
        const std::optional<KeysymKey> back = CKeyInjector::LookUp(keysym);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->virtualKey, key.virtualKey);
        EXPECT_EQ(back->extended, key.extended);
    }
}

struct PointerStep
{
    PointerEventFields message;
    Events expected;
};

struct PointerCase
{
    const char* name;
    ScreenRect capture;
    std::vector<std::uint8_t> mapping;
    std::vector<PointerStep> steps;
};

TEST(PointerInjectionTest, MessagesMapOntoCaptureAndButtons)
{
    const ScreenRect area{100, 50, 500, 350};
    const std::vector<std::uint8_t> plain{1, 2, 3, 4, 5};
    const PointerCase cases[] = {
        {"origin of the capture rectangle is added",
         area,
         plain,
         {{{0, 10, 20}, {"move 110,70"}}, {{0, 10, 20}, {}}, {{0, 11, 20}, {"move 111,70"}}}},
        {"points outside the rectangle are clamped",
         area,
         plain,
         {{{0, 900, 5}, {"move 499,55"}}, {{0, 3, 1000}, {"move 103,349"}}}},
        {"button transitions press and release once",
         area,
         plain,
         {{{POINTER_BUTTON_LEFT, 5, 5}, {"move 105,55", "button 1 down"}},
          {{POINTER_BUTTON_LEFT | POINTER_BUTTON_RIGHT, 5, 5}, {"button 3 down"}},
          {{POINTER_BUTTON_MIDDLE, 5, 5}, {"button 1 up", "button 2 down", "button 3 up"}},
          {{0, 5, 5}, {"button 2 up"}}}},
        {"swapped buttons keep the logical left",
         area,
         {3, 2, 1, 4, 5},
         {{{POINTER_BUTTON_LEFT, 1, 1}, {"move 101,51", "button 3 down"}}, {{0, 1, 1}, {"button 3 up"}}}},
        {"wheel clicks on every message that carries it",
         area,
         plain,
         {{{POINTER_WHEEL_AWAY, 0, 0}, {"button 4 down", "button 4 up"}},
          {{POINTER_WHEEL_AWAY, 0, 0}, {"button 4 down", "button 4 up"}},
          {{POINTER_WHEEL_AWAY | POINTER_WHEEL_TOWARD, 0, 0}, {"button 5 down", "button 5 up"}},
          {{0, 0, 0}, {}}}},
        {"an empty capture rectangle ignores the message", ScreenRect{}, plain, {{{POINTER_BUTTON_LEFT, 9, 9}, {}}}},
    };
    for (const PointerCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordingInjector input;
        input.SetPointerMapping(c.mapping);
        CPointerInjector pointer;
        for (const PointerStep& step : c.steps) {
            input.ClearEvents();
            pointer.Apply(input, step.message, c.capture);
            EXPECT_EQ(input.Events(), step.expected);
        }
    }
}

TEST(ControlPasswordTest, ComparesUpToFirstNulAtMost64Bytes)
{
    auto field = [](std::string text) {
        text.resize(64, '\0');
        return std::vector<std::uint8_t>(text.begin(), text.end());
    };
    const CControlPassword password("secret");
    EXPECT_TRUE(password.Matches(field("secret")));
    EXPECT_TRUE(password.Matches(field(std::string("secret\0junk", 11))));
    EXPECT_FALSE(password.Matches(field("secre")));
    EXPECT_FALSE(password.Matches(field("secrets")));
    EXPECT_FALSE(password.Matches(field("")));

    const std::string longest(64, 'x');
    const CControlPassword full(longest + "ignored");
    EXPECT_TRUE(full.Matches(field(longest)));
    EXPECT_TRUE(CControlPassword(std::string("\0abc", 4)).IsEmpty());

    CControlPassword wiped("secret");
    wiped.Wipe();
    EXPECT_TRUE(wiped.IsEmpty());
    EXPECT_FALSE(wiped.Matches(field("secret")));
    EXPECT_FALSE(wiped.Matches(field(""))) << "a wiped password grants nothing";
}

TEST(GrantLimiterTest, FiveFailuresWithinAMinuteLockGrantsForAMinute)
{
    FakeClock clock;
    CGrantLimiter limiter(clock);
    for (int i = 0; i < 4; ++i) {
        limiter.RecordFailure();
        clock.Advance(14000);
    }
    EXPECT_TRUE(limiter.GrantsAllowed());
    clock.Advance(5000); // the first failure is now 61 s old
    limiter.RecordFailure();
    EXPECT_TRUE(limiter.GrantsAllowed());
    limiter.RecordFailure();
    EXPECT_FALSE(limiter.GrantsAllowed());
    clock.Advance(59999);
    EXPECT_FALSE(limiter.GrantsAllowed());
    clock.Advance(1);
    EXPECT_TRUE(limiter.GrantsAllowed());
}

} // namespace
