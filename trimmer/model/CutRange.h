#pragma once

#include <cstdint>
#include <vector>

// One cut of the timeline, in whole seconds.
struct CutRange
{
    std::int64_t start = 0;
    std::int64_t length = 0;

    std::int64_t End() const { return start + length; }
    friend bool operator==(const CutRange&, const CutRange&) = default;
};

// The cuts as both the media cutter and the slide model apply them: sorted by
// start (equal starts keep their order), overlapping or touching cuts merged
// into their union, cuts of no length dropped. The timeline keeps the raw
// list; only this normalised one goes to the save.
std::vector<CutRange> NormaliseCuts(const std::vector<CutRange>& cuts);
