#include "markup/MessageBoxMarkup.h"

#include "markup/Markup.h"
#include "markup/MarkupContext.h"

#include "framework/system/Path.h"

#include <glog/logging.h>

namespace markup {

namespace {

std::string BuildWithText(const MessageBoxFace& face, const std::string& text)
{
    const std::string folder = CPath::WithTrailingSeparator(CPath::Join(face.programFolder, "images"));
    const std::string w = std::to_string(face.width);
    return "<Border BorderThickness='1' BorderBrush='#293036' Width='" + w + "' Height='" +
           std::to_string(face.height) + "'><Grid VerticalAlignment='Center' HorizontalAlignment='Center' Width='" + w +
           "'><Grid.RowDefinitions><RowDefinition Height='40'/><RowDefinition Height='" +
           std::to_string(face.height - 90) +
           "'/><RowDefinition Height='50'/></Grid.RowDefinitions>"
           "<StackPanel Grid.Row='0' Background='#384046' Orientation='Horizontal'><TextBlock VerticalAlignment='Center' "
           "Width='400' Foreground='#FFFFFF' TextAlignment='Center' FontSize='12' FontFamily='Microsoft YaHei'>" +
           MarkupEscape(face.caption) +
           "</TextBlock></StackPanel>"
           "<StackPanel Grid.Row='1' Background='#ffffff' Orientation='Horizontal'><Image Source='file://" +
           MarkupEscape(folder + face.picture) +
           "' Width='30' Height='30' Margin='60,0,0,0'/><TextBlock VerticalAlignment='TOP' HorizontalAlignment='Left' "
           "Width='" +
           std::to_string(face.width - 150) +
           "' Margin='10,47,0,0' TextWrapping='Wrap' Foreground='#646464' FontSize='14' "
           "FontFamily='Microsoft YaHei'>" +
           text +
           "</TextBlock></StackPanel>"
           "<StackPanel Grid.Row='2' Background='#ffffff'/></Grid></Border>";
}

bool Parses(const std::string& text)
{
    CMarkupContext context;
    CMarkupElement* root = Parse(context, text);
    Release(root);
    return root != nullptr;
}

} // namespace

std::string BuildMessageBoxMarkup(const MessageBoxFace& face)
{
    return BuildWithText(face, face.text);
}

std::string BuildMessageBoxFaceMarkup(const MessageBoxFace& face)
{
    std::string markup = BuildWithText(face, face.text);
    if (Parses(markup)) {
        return markup;
    }
    LOG(WARNING) << "Message box \"" << face.caption << "\": its text is not valid markup, shown as plain text.";
    return BuildWithText(face, MarkupEscape(face.text));
}

std::optional<CPoint> PlaceMessageBox(const CSize& box, const CSize& minimum, const CSize& screen, int captionHeight)
{
    if (box.cx < minimum.cx || box.cy < minimum.cy) {
        return std::nullopt;
    }
    int y = (screen.cy - box.cy - captionHeight) / 2;
    if (y <= 0) {
        y = 0;
    } else if (y > 7) {
        y -= 7;
    }
    return CPoint((screen.cx - box.cx) / 2, y);
}

} // namespace markup
