#include "lectern/app/MulChapterRowMarkup.h"

#include "lectern/app/CourseListActions.h"

#include "markup/Markup.h"

std::string CMulChapterRowMarkup::CourseRow(const CourseInfo& course, const std::string& exeDir)
{
    const std::string images = "file://" + markup::MarkupEscape(exeDir) + "/images/";
    const int lineWidth = static_cast<int>(course.UploadPercent * 3);
    std::string text;
    text.reserve(1536);
    text += "<StackPanel Background='#eaeaea' Height='40' Width='300' Orientation='Horizontal'>";
    text += "<Image Width='20' Height='20' HorizontalAlignment='left' Margin='9,0,9,0' Source='" + images +
            "video_ico1.png'/>";
    text += "<Image Width='10' Height='10' HorizontalAlignment='left' Margin='-20,10,0,0' Source='" + images +
            CCourseListActions::StateIconOf(course.Status) + "'/>";
    text += "<TextBlock FontSize='14' Width='180' Foreground='#454545' TextAlignment='Left' "
            "TextTrimming='CharacterEllipsis' VerticalAlignment='Center'>" +
            markup::MarkupEscape(course.Name) + "</TextBlock>";
    text += "<Image Width='18' Height='18' HorizontalAlignment='left' Margin='0,0,0,0' Source='" + images + "'/>";
    text += "<Image Width='18' Height='18' HorizontalAlignment='left' Margin='12,0,0,0' Source='" + images + "'/>";
    text += "<Image Width='18' Height='18' HorizontalAlignment='left' Margin='8,0,0,0' Source='" + images +
            "arr_ico1.png'/>";
    text += "<StackPanel Background='#96E700' Height='2' Width='" + std::to_string(lineWidth) +
            "' Margin='-292,38,0,0' HorizontalAlignment='left'/></StackPanel>";
    return text;
}

std::string CMulChapterRowMarkup::ChapterRow(const ChapterInfo& chapter, int number, const std::string& exeDir)
{
    const std::string images = "file://" + markup::MarkupEscape(exeDir) + "/images/";
    std::string text;
    text.reserve(1024);
    text += "<StackPanel Background='#F5F5F5' Height='40' Width='300' Orientation='Horizontal'>";
    text += "<Image Width='20' Height='20' HorizontalAlignment='left' Margin='37,0,0,0' Source='" + images +
            "sub_round1.png'/>";
    text += "<TextBlock FontSize='12' Width='20' Foreground='#454545' Margin='-20,0,0,0' TextAlignment='center' "
            "TextTrimming='CharacterEllipsis' VerticalAlignment='Center'>" +
            std::to_string(number) + "</TextBlock>";
    text += "<TextBlock FontSize='14' Width='152' Foreground='#454545' Margin='9,0,0,0'TextAlignment='Left' "
            "TextTrimming='CharacterEllipsis' VerticalAlignment='Center'>" +
            markup::MarkupEscape(chapter.Name) + "</TextBlock>";
    text += "<Image Width='18' Height='18' HorizontalAlignment='left' Margin='0,0,0,0'Source='" + images + "'/>";
    text += "<Image Width='18' Height='18' HorizontalAlignment='left' Margin='12,0,34,0'Source='" + images +
            "'/></StackPanel>";
    return text;
}
