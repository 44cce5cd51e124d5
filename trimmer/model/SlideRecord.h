#pragma once

#include <string>

// One entry of the editor's slide list. The id says what it stands for:
// "1".."n" an existing slide element, "0n" slide n renamed, "0" a new node,
// "-2" a slide shown again at a cut point, "-1" a new node inside a cut, and
// (in text updates only) "x" + n the new time of slide n.
struct SlideRecord
{
    std::string id;
    std::string title;
    std::string time; // HH:MM:SS
};

inline SlideRecord MakeSlideRecord(std::string id, std::string title, std::string time)
{
    return SlideRecord{std::move(id), std::move(title), std::move(time)};
}
