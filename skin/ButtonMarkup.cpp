#include "skin/ButtonMarkup.h"

#include "markup/Markup.h"

std::string CButtonMarkup::Push(const std::string& pictureSource, int width, int height, const std::string& caption,
                                const std::string& colour, const std::string& fontFace, int fontSize)
{
    const std::string w = std::to_string(width);
    return "<StackPanel Orientation='Horizontal' VerticalAlignment='Center'><Image Source='" + pictureSource +
           "' Width='" + w + "' Height='" + std::to_string(height) + "' Stretch='fill'/><TextBlock  Width='" + w +
           "' TextAlignment='Center' VerticalAlignment='Center' Margin='-" + w + ",0,0,0' Text='" +
           markup::MarkupEscape(caption) + "'  TextTrimming='CharacterEllipsis' Foreground='" +
           markup::MarkupEscape(colour) + "' FontFamily='" + markup::MarkupEscape(fontFace) + "' FontSize='" +
           std::to_string(fontSize) + "'/></StackPanel>";
}

std::string CButtonMarkup::Captioned(const std::string& pictureSource, int width, int height, bool enabled,
                                     const std::string& caption)
{
    // The missing blank before Stretch is the programs' own text; the engine reads it.
    return "<StackPanel><Image Source='" + pictureSource + "' Width='" + std::to_string(width) + "' Height='" +
           std::to_string(height) + "'Stretch='fill' /><TextBlock Foreground='" + (enabled ? "White" : "Darkgray") +
           "' Text='" + markup::MarkupEscape(caption) +
           "' Margin='30,-29,0,0' TextAlignment='Center' FontFamily='Microsoft YaHei'  FontSize='16' "
           "FontWeight='Bold'/></StackPanel>";
}
