#include "tools/skindemo/SkinDemoOptions.h"

#include <charconv>

namespace {

std::optional<int> ParseInt(const std::string& text)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || rest != end || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// "WxH" with two positive numbers.
bool ParseSize(const std::string& text, int& width, int& height)
{
    const size_t x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    const std::optional<int> w = ParseInt(text.substr(0, x));
    const std::optional<int> h = ParseInt(text.substr(x + 1));
    if (!w || !h || *w <= 0 || *h <= 0) {
        return false;
    }
    width = *w;
    height = *h;
    return true;
}

} // namespace

std::optional<CSkinDemoOptions> CSkinDemoOptions::Parse(const std::vector<std::string>& arguments)
{
    CSkinDemoOptions options;
    bool sized = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const size_t left = arguments.size() - i - 1;
        if (argument == "--message-box" && left >= 4) {
            const std::optional<int> layout = ParseInt(arguments[i + 1]);
            const std::optional<int> icon = ParseInt(arguments[i + 2]);
            if (!layout || !icon || options.messageBox) {
                return std::nullopt;
            }
            options.messageBox = true;
            options.layout = *layout;
            options.icon = *icon;
            options.caption = arguments[i + 3];
            options.text = arguments[i + 4];
            i += 4;
        } else if (argument == "--size" && left >= 1) {
            if (!ParseSize(arguments[++i], options.width, options.height)) {
                return std::nullopt;
            }
            sized = true;
        } else if (argument == "--ok" && left >= 1) {
            options.okText = arguments[++i];
        } else if (argument == "--cancel" && left >= 1) {
            options.cancelText = arguments[++i];
        } else if (argument == "--screenshot" && left >= 1) {
            options.screenshot = arguments[++i];
        } else if (argument == "--rename-edit") {
            options.renameEdit = true;
        } else if (argument == "--program-folder" && left >= 1) {
            options.programFolder = arguments[++i];
        } else {
            return std::nullopt;
        }
    }
    // The box's options belong to the box, the picture to the demo window.
    const bool boxOptions = sized || !options.okText.empty() || !options.cancelText.empty();
    // One window at a time: the demo (with its picture), the box or the rename box.
    const int windows = (options.messageBox ? 1 : 0) + (options.renameEdit ? 1 : 0);
    if ((boxOptions && !options.messageBox) || windows > 1 || (windows == 1 && !options.screenshot.empty())) {
        return std::nullopt;
    }
    return options;
}
