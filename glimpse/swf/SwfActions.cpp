#include "glimpse/swf/SwfActions.h"

#include "glimpse/swf/SwfBuffer.h"
#include "glimpse/swf/SwfTrace.h"

#include <algorithm>
#include <bit>

namespace {

constexpr uint8_t ACTION_PUSH = 0x96;
constexpr uint8_t ACTION_END = 0x00;
constexpr uint8_t PUSH_TYPE_STRING = 0;
constexpr uint8_t PUSH_TYPE_DOUBLE = 6;
constexpr size_t PUSH_LENGTH_FIELD_BYTES = 2;

void AppendLittleEndian32(std::vector<uint8_t>& bytes, uint32_t word)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(word >> shift));
}

} // namespace

bool SwfActionPush::AddDouble(double value)
{
    uint64_t bits = std::bit_cast<uint64_t>(value);
    std::vector<uint8_t> item{PUSH_TYPE_DOUBLE};
    AppendLittleEndian32(item, static_cast<uint32_t>(bits >> 32));
    AppendLittleEndian32(item, static_cast<uint32_t>(bits));
    return AddItem(item);
}

bool SwfActionPush::AddString(std::string_view text)
{
    std::vector<uint8_t> item(text.size() + 2, 0); // type, text, terminating 0
    item[0] = PUSH_TYPE_STRING;
    std::copy(text.begin(), text.end(), item.begin() + 1);
    return AddItem(item);
}

bool SwfActionPush::AddItem(const std::vector<uint8_t>& item)
{
    if (PUSH_LENGTH_FIELD_BYTES + m_items.size() + item.size() > MAX_BLOCK_BYTES) {
        SwfTrace("ActionPush: item of %zu bytes does not fit\n", item.size());
        return false;
    }
    m_items.insert(m_items.end(), item.begin(), item.end());
    return true;
}

void SwfActionPush::Write(SwfBuffer& out) const
{
    out.WriteU8(ACTION_PUSH);
    out.WriteU16(static_cast<uint16_t>(m_items.size()));
    out.WriteBytes(m_items.data(), m_items.size());
}

SwfSimpleAction::SwfSimpleAction(uint8_t code) : m_code(code) {}

void SwfSimpleAction::Write(SwfBuffer& out) const
{
    out.WriteU8(m_code);
}

void SwfDoActionTag::AddAction(std::unique_ptr<SwfAction> action)
{
    m_actions.push_back(std::move(action));
}

void SwfDoActionTag::Write(SwfBuffer& out) const
{
    SwfBuffer body;
    for (const auto& action : m_actions)
        action->Write(body);
    body.WriteU8(ACTION_END);
    WriteTag(out, SWF_TAG_DO_ACTION, body);
}

std::unique_ptr<SwfDoActionTag> SwfDoActionTag::CallRootMethod(std::string_view method)
{
    auto tag = std::make_unique<SwfDoActionTag>();
    auto target = std::make_unique<SwfActionPush>();
    target->AddDouble(0.0);
    target->AddString("_root");
    tag->AddAction(std::move(target));
    tag->AddAction(std::make_unique<SwfSimpleAction>(SwfSimpleAction::GET_VARIABLE));
    auto name = std::make_unique<SwfActionPush>();
    name->AddString(method);
    tag->AddAction(std::move(name));
    tag->AddAction(std::make_unique<SwfSimpleAction>(SwfSimpleAction::CALL_METHOD));
    tag->AddAction(std::make_unique<SwfSimpleAction>(SwfSimpleAction::POP));
    return tag;
}
