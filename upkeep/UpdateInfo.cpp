#include "upkeep/UpdateInfo.h"

#include "framework/system/AsciiText.h"

#include <nettle/sha1.h>
#include <pugixml.hpp>

#include <array>
#include <cstdint>
#include <cstdio>

namespace {

constexpr int TITLE_FONT_PX = 30;
constexpr int BODY_FONT_PX = 18;

bool IsDigit(char c, bool hex)
{
    if (c >= '0' && c <= '9') {
        return true;
    }
    return hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

// The length of the reference at text[at] ("&amp;", "&#38;", "&#x26;"), 0
// when "&" starts none. XML requires one; the XML reader would keep a bare
// "&" as text, so it is checked here.
std::size_t ReferenceLength(std::string_view text, std::size_t at)
{
    static constexpr std::array<std::string_view, 5> NAMED = {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"};
    for (const std::string_view name : NAMED) {
        if (text.substr(at, name.size()) == name) {
            return name.size();
        }
    }
    if (text.substr(at, 2) != "&#") {
        return 0;
    }
    std::size_t i = at + 2;
    const bool hex = i < text.size() && text[i] == 'x';
    i += hex ? 1 : 0;
    const std::size_t digitsStart = i;
    while (i < text.size() && IsDigit(text[i], hex)) {
        ++i;
    }
    if (i == digitsStart || i >= text.size() || text[i] != ';') {
        return 0;
    }
    return i + 1 - at;
}

bool ReferencesAreWellFormed(std::string_view text)
{
    for (std::size_t at = text.find('&'); at != std::string_view::npos; at = text.find('&', at + 1)) {
        if (ReferenceLength(text, at) == 0) {
            return false;
        }
    }
    return true;
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

} // namespace

std::string TrimQuotes(std::string_view text)
{
    const std::size_t first = text.find_first_not_of('"');
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of('"');
    return std::string(text.substr(first, last - first + 1));
}

std::string CommandLineText(int argc, const char* const* argv)
{
    if (argc == 2) {
        return argv[1];
    }
    std::string text;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            text += ' ';
        }
        text += argv[i];
    }
    return text;
}

std::optional<SUpdateInfo> ParseUpdateInfo(std::string_view commandLine)
{
    const std::string text = TrimQuotes(commandLine);
    if (!ReferencesAreWellFormed(text)) {
        return std::nullopt;
    }
    pugi::xml_document document;
    if (!document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8)) {
        return std::nullopt;
    }
    const pugi::xml_node root = document.child("upd_info");
    if (!root) {
        return std::nullopt;
    }
    const auto value = [&root](const char* name) { return std::string(root.child(name).text().get()); };
    SUpdateInfo info;
    info.title = value("title");
    info.version = value("version");
    info.time = value("time");
    info.size = value("size");
    info.desc = ReplaceAll(value("desc"), "||", "\n");
    info.isForce = value("is_force");
    info.url = value("url");
    info.exePath = value("exepath");
    info.forced = CAsciiText::ToUpper(info.isForce) == "TRUE";
    return info;
}

std::vector<STextRun> BuildUpdateNotes(const SUpdateInfo& info)
{
    return {
        {info.title + info.version + "\n", TITLE_FONT_PX},
        {"发布日期：" + info.time + "  大小：" + info.size + "\n更新日志：\n" + info.desc, BODY_FONT_PX},
    };
}

std::string UpdaterInstanceName(const std::string& title)
{
    const std::string text = title + "update";
    sha1_ctx context;
    sha1_init(&context);
    sha1_update(&context, text.size(), reinterpret_cast<const std::uint8_t*>(text.data()));
    std::array<std::uint8_t, SHA1_DIGEST_SIZE> digest{};
    sha1_digest(&context, digest.size(), digest.data());
    std::string name = "upkeep-";
    for (const std::uint8_t byte : digest) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", byte);
        name += hex;
    }
    return name;
}
