#pragma once

// DoAction and the four actions the writer uses to call a function of the
// movie's _root: Push, GetVariable, CallMethod and Pop.

#include "glimpse/swf/SwfTag.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class SwfAction
{
public:
    virtual ~SwfAction() = default;
    virtual void Write(SwfBuffer& out) const = 0;
};

// ActionPush (0x96): the UI16 length of the push data, then the items. The
// whole block (length field included) holds at most 256 bytes; an item that
// would not fit is left out.
class SwfActionPush : public SwfAction
{
public:
    static constexpr size_t MAX_BLOCK_BYTES = 256;

    // Type 6: an IEEE double, its high 32-bit word first, each word
    // little-endian (0.0 is eight 0 bytes).
    bool AddDouble(double value);
    // Type 0: the bytes of text and a terminating 0.
    bool AddString(std::string_view text);

    void Write(SwfBuffer& out) const override;

private:
    bool AddItem(const std::vector<uint8_t>& item);

    std::vector<uint8_t> m_items;
};

// An action of one code byte and no data: GetVariable 0x1C, CallMethod 0x52,
// Pop 0x17.
class SwfSimpleAction : public SwfAction
{
public:
    static constexpr uint8_t GET_VARIABLE = 0x1C;
    static constexpr uint8_t CALL_METHOD = 0x52;
    static constexpr uint8_t POP = 0x17;

    explicit SwfSimpleAction(uint8_t code);
    void Write(SwfBuffer& out) const override;

private:
    uint8_t m_code;
};

// DoAction: its actions in the order added, then ActionEnd (one 0 byte).
class SwfDoActionTag : public SwfTag
{
public:
    void AddAction(std::unique_ptr<SwfAction> action);
    void Write(SwfBuffer& out) const override;

    // The script "_root.<method>()" with its result dropped: Push 0.0 (no
    // arguments) and "_root", GetVariable, Push the method name, CallMethod,
    // Pop.
    static std::unique_ptr<SwfDoActionTag> CallRootMethod(std::string_view method);

private:
    std::vector<std::unique_ptr<SwfAction>> m_actions;
};
