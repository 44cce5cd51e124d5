#include "trimmer/model/CutRange.h"

#include <algorithm>

std::vector<CutRange> NormaliseCuts(const std::vector<CutRange>& cuts)
{
    std::vector<CutRange> sorted;
    for (const CutRange& cut : cuts) {
        if (cut.length > 0)
            sorted.push_back(cut);
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const CutRange& left, const CutRange& right) { return left.start < right.start; });

    std::vector<CutRange> merged;
    for (const CutRange& cut : sorted) {
        if (!merged.empty() && cut.start <= merged.back().End()) {
            std::int64_t end = std::max(merged.back().End(), cut.End());
            merged.back().length = end - merged.back().start;
            continue;
        }
        merged.push_back(cut);
    }
    return merged;
}
